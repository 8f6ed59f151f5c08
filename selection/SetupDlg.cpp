#include "selection/SetupDlg.h"

#include "store/Store.h"

namespace valtura {

namespace {

// A thumbnail size from the store is taken only when a window can show it; a damaged value would
// otherwise ask for rows of absurd height or pictures of no size. The settings dialog offers 16
// to 128.
constexpr std::int32_t LargestThumbnail = 1024;

bool UsableThumbnailSide(std::int32_t value) { return value >= 1 && value <= LargestThumbnail; }

} // namespace

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

TDualListDlg::TDualListDlg(const TSetupEnv& env, TLanguage language)
    : Catalogue(env.Store, env.Files, env.Paths, env.Locale), Env(env),
      LanguageTexts(&DualListDialogTexts(language)), SaveTexts(&SequenceSaveTexts(language)),
      EmptyTexts(&EmptyListTexts(language)) {}

TDualListDlg::~TDualListDlg() = default;

void TDualListDlg::FormCreate() {
  Catalogue.SearchDirList.clear();
  ApplyLanguage();
  ImageReadDone = true;
}

void TDualListDlg::ApplyLanguage() {
  if (View)
    View->ApplyTexts(Texts());
}

void TDualListDlg::FormShow() {
  LayoutReady = false;
  if (View) {
    View->PlaceControls(Layout);
    View->SetClientSize(ShownClientSize(Layout));
    View->SetMinimumClientSize(MinimumClientSize(Layout));
  }
}

void TDualListDlg::FormResize(TSize client) {
  if (!LayoutReady)
    return;
  DockPanels(Layout, client);
  ResizeLayout(Layout, {GapX, GapY}, client);
  if (View)
    View->PlaceControls(Layout);
}

void TDualListDlg::ReadSettings(bool& searchWindowsDirectory) {
  // A store that cannot be read leaves every default, as a missing key does.
  const TStoreResult<TStoreKey> opened = TStore(Env.Store).TryOpenKey(SettingsKeyPath, false);
  if (!opened)
    return;
  const TStoreKey& key = opened.Value();
  if (const auto width = key.TryReadInteger(layout::IconSizeXValue); width && UsableThumbnailSide(width.Value()))
    ThumbnailSize.Width = width.Value();
  if (const auto height = key.TryReadInteger(layout::IconSizeYValue); height && UsableThumbnailSide(height.Value()))
    ThumbnailSize.Height = height.Value();
  searchWindowsDirectory = key.TryReadBool(layout::WinDirValue).ValueOr(searchWindowsDirectory);
  if (const auto directories = key.TryReadString(layout::DirectoriesValue))
    Catalogue.SearchDirList = SplitLines(directories.Value());
  RandomSequence = key.TryReadBool(layout::RandomSequenceValue).ValueOr(RandomSequence);
}

void TDualListDlg::FormActivate() {
  if (Activated)
    return;
  Activated = true;

  const TLayoutGaps gaps = MeasureGaps(Layout);
  GapX = gaps.GapX;
  GapY = gaps.GapY;
  LayoutReady = true;
  if (View) {
    const TSize client = View->ClientSize();
    DockPanels(Layout, client);
    // A window manager may have given the window another size than it asked for while the layout
    // was not live yet; then the resize rules place everything for the size it has.
    if (client != ShownClientSize(DesignLayout()))
      ResizeLayout(Layout, gaps, client);
    View->PlaceControls(Layout);
  }

  ThumbnailSize = {32, 32};
  bool searchWindowsDirectory = true;
  Catalogue.SearchDirList.clear();
  ReadSettings(searchWindowsDirectory);
  ImageList.Reset(ThumbnailSize.Width, ThumbnailSize.Height, ImageView ? ImageView->PixelRatio() : 1.0);
  if (View) {
    View->ShowRandomSequence(RandomSequence);
    View->ShowThumbnailSize(ThumbnailSize);
  }

  SrcSortRule = SortByName;
  SrcList.SetPlacementRule(SortByName);
  if (View) {
    View->ShowSortColumn(TListSide::Source, 0);
    View->ProcessPendingMessages();
  }

  if (searchWindowsDirectory)
    Catalogue.SearchDirList.insert(Catalogue.SearchDirList.begin(), Env.Files.WindowsDirectory());
  Catalogue.LoadSequence();
  Catalogue.ScanDirectories();
  SetButtons();
  StartImageRead();
}

void TDualListDlg::SetButtons() {
  MoveButtons.IncludeBtn = MoveButtons.IncAllBtn = SrcList.Count() != 0;
  MoveButtons.ExcludeBtn = MoveButtons.ExcAllBtn = DstList.Count() != 0;
  if (View)
    View->ShowMoveButtons(MoveButtons);
  if (std::string hint = SourceListHint(); hint != ShownSourceHint) {
    ShownSourceHint = std::move(hint);
    if (View)
      View->ShowSourceListHint(ShownSourceHint);
  }
}

std::string TDualListDlg::SourceListHint() const {
  if (!Activated || SrcList.Count() != 0)
    return {};
  std::string hint;
  if (Catalogue.SearchDirList.empty()) {
    hint = EmptyTexts->NoFolders;
  } else {
    hint = EmptyTexts->NothingFoundIn;
    for (const std::string& directory : Catalogue.SearchDirList)
      hint += "\n" + directory;
  }
  hint += "\n\n";
  hint += EmptyTexts->AddFolders;
  return hint;
}

void TDualListDlg::FormClose() {
  // Closing does not wait for the reader: its results are dropped from now on, and the view
  // waits for its thread before it goes.
  if (!ImageReadDone && ImageReader)
    ImageReader->Terminate();
}

void TDualListDlg::ConfigButtonClick(const std::function<bool(std::vector<std::string>&)>& execute) {
  std::vector<std::string> directories = Catalogue.SearchDirList;
  if (execute(directories))
    Catalogue.SearchDirList = std::move(directories);
  SetButtons();
}

void TDualListDlg::CancelBtnClick() {
  if (View)
    View->CloseWindow();
}

void TDualListDlg::SrcListColumnClick(int column) {
  const TSortRule rule = SortRuleForColumn(column);
  if (rule == SortNone)
    return;
  SrcSortRule = rule;
  // Sorted by name, the list is already in that order; another column sorts at every click,
  // since the texts it reads may have changed since the last one.
  if (rule != SortByName || SrcList.PlacementRule() != SortByName) {
    SrcList.SetPlacementRule(rule);
    SrcList.Sort(rule);
  }
  if (View)
    View->ShowSortColumn(TListSide::Source, column);
}

void TDualListDlg::DstListColumnClick(int column) {
  const TSortRule rule = SortRuleForColumn(column);
  if (rule == SortNone)
    return;
  DstSortRule = rule;
  // Sorted once: the sequence keeps whatever order the user gives it afterwards.
  DstList.Sort(rule);
}

} // namespace valtura
