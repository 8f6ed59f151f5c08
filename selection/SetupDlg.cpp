#include "selection/SetupDlg.h"

#include "store/Settings.h"
#include "store/Store.h"

namespace valtura {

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
  const TStoreResult<TStoreKey> opened = TStore(Env.Store).TryOpenKey(layout::SettingsKey, false);
  if (!opened)
    return;
  TSettings settings = valtura::ReadSettings(opened.Value());
  ThumbnailSize = {settings.ThumbnailSize.Width, settings.ThumbnailSize.Height};
  searchWindowsDirectory = settings.WinDir;
  Catalogue.SearchDirList = std::move(settings.Directories);
  RandomSequence = settings.RandomSequence;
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

  ThumbnailSize = {DefaultThumbnailSide, DefaultThumbnailSide};
  bool searchWindowsDirectory = TSettings().WinDir;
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
  // Sorted by name, the list is already in that order; another column sorts at every click, as
  // the list controls always have (the list keeps itself in that order, so rows it finds equal
  // keep their places).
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
