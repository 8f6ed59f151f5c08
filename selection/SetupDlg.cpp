#include "selection/SetupDlg.h"

#include "text/Captions.h"

#include "store/Settings.h"
#include "store/Store.h"

#include <future>

namespace valtura {

TDualListDlg::TDualListDlg(const TSetupEnv& env, TLanguage language)
    : Env(env), LanguageTexts(&DualListDialogTexts(language)), SaveTexts(&SequenceSaveTexts(language)),
      EmptyTexts(&EmptyListTexts(language)), Lists(env.Store, env.Files, env.Paths, env.Locale) {}

TDualListDlg::~TDualListDlg() = default;

void TDualListDlg::FormCreate() {
  Lists.SearchDirList.clear();
  ApplyLanguage();
  ReaderIdle = true;
}

void TDualListDlg::ApplyLanguage() {
  if (View)
    View->ApplyTexts(Texts());
}

void TDualListDlg::FormShow() {
  LayoutLive = false;
  if (View) {
    View->PlaceControls(CurrentLayout);
    View->SetClientSize(ShownClientSize(CurrentLayout));
    View->SetMinimumClientSize(MinimumClientSize(CurrentLayout));
  }
}

void TDualListDlg::FormResize(TSize client) {
  if (!LayoutLive)
    return;
  DockPanels(CurrentLayout, client);
  ResizeLayout(CurrentLayout, {GapWidth, GapHeight}, client);
  if (View)
    View->PlaceControls(CurrentLayout);
}

void TDualListDlg::ReadSettings(bool& searchWindowsDirectory) {
  // A store that cannot be read leaves every default, as a missing key does.
  const TResult<TStoreKey> opened = TStore(Env.Store).TryOpenKey(layout::SettingsKey, false);
  if (!opened)
    return;
  TSettings settings = valtura::ReadSettings(opened.Value());
  ThumbSize = {settings.ThumbnailSize.Width, settings.ThumbnailSize.Height};
  searchWindowsDirectory = settings.WinDir;
  Lists.SearchDirList = std::move(settings.Directories);
  Lists.AllPictureFormats = settings.AllPictureFormats;
  RandomOrder = settings.RandomSequence;
}

void TDualListDlg::FormActivate() {
  if (Activated)
    return;
  Activated = true;

  const TLayoutGaps gaps = MeasureGaps(CurrentLayout);
  GapWidth = gaps.GapX;
  GapHeight = gaps.GapY;
  LayoutLive = true;
  if (View) {
    const TSize client = View->ClientSize();
    DockPanels(CurrentLayout, client);
    // A window manager may have given the window another size than it asked for while the layout
    // was not live yet; then the resize rules place everything for the size it has.
    if (client != ShownClientSize(DesignLayout()))
      ResizeLayout(CurrentLayout, gaps, client);
    View->PlaceControls(CurrentLayout);
  }

  ThumbSize = {DefaultThumbnailSide, DefaultThumbnailSide};
  bool searchWindowsDirectory = TSettings().WinDir;
  Lists.SearchDirList.clear();
  Lists.AllPictureFormats = TSettings().AllPictureFormats;
  ReadSettings(searchWindowsDirectory);
  Thumbnails.Reset(ThumbSize.Width, ThumbSize.Height, ImageView ? ImageView->PixelRatio() : 1.0);
  if (View) {
    View->ShowRandomSequence(RandomOrder);
    View->ShowThumbnailSize(ThumbSize);
  }

  SourceSort = SortByName;
  SourceRows.SetPlacementRule(SortByName);
  if (View) {
    View->ShowSortColumn(TListSide::Source, 0);
    View->ProcessPendingMessages();
  }

  if (searchWindowsDirectory)
    Lists.SearchDirList.insert(Lists.SearchDirList.begin(), Env.Files.WindowsDirectory());
  // The folders are searched while the stored sequence loads: the search only reads the file
  // system, and loading mostly waits on the store, so on a second core both take as long as the
  // longer of them. What the search found is catalogued after the sequence, as before.
  std::future<std::vector<TCatalogue::TFolderFind>> found =
      std::async(std::launch::async, [this] { return Lists.FindInFolders(); });
  Lists.LoadSequence();
  Lists.AddFound(found.get());
  SetButtons();
  StartImageRead();
}

std::string TDualListDlg::ListName(TListSide side) const {
  std::string name = WithoutShortcutMarks(side == TListSide::Source ? Texts().SrcLabel.Caption : Texts().DstLabel.Caption);
  if (!name.empty() && name.back() == ':')
    name.pop_back();
  return name;
}

void TDualListDlg::SetButtons() {
  ButtonStates.IncludeBtn = ButtonStates.IncAllBtn = SourceRows.Count() != 0;
  ButtonStates.ExcludeBtn = ButtonStates.ExcAllBtn = SequenceRows.Count() != 0;
  if (View)
    View->ShowMoveButtons(ButtonStates);
  if (std::string hint = SourceListHint(); hint != ShownSourceHint) {
    ShownSourceHint = std::move(hint);
    if (View)
      View->ShowSourceListHint(ShownSourceHint);
  }
}

std::string TDualListDlg::SourceListHint() const {
  if (!Activated || SourceRows.Count() != 0)
    return {};
  std::string hint;
  if (Lists.SearchDirList.empty()) {
    hint = EmptyTexts->NoFolders;
  } else {
    hint = EmptyTexts->NothingFoundIn;
    for (const std::string& directory : Lists.SearchDirList)
      hint += "\n" + directory;
  }
  hint += "\n\n";
  hint += EmptyTexts->AddFolders;
  return hint;
}

void TDualListDlg::FormClose() {
  // Closing does not wait for the reader: its results are dropped from now on, and the view
  // waits for its thread before it goes.
  if (!ReaderIdle && Reader)
    Reader->Terminate();
}

void TDualListDlg::ConfigButtonClick(const std::function<bool(std::vector<std::string>&)>& execute) {
  std::vector<std::string> directories = Lists.SearchDirList;
  if (execute(directories))
    Lists.SearchDirList = std::move(directories);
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
  SourceSort = rule;
  // Sorted by name, the list is already in that order; another column sorts at every click, as
  // the list controls always have (the list keeps itself in that order, so rows it finds equal
  // keep their places).
  if (rule != SortByName || SourceRows.PlacementRule() != SortByName) {
    SourceRows.SetPlacementRule(rule);
    SourceRows.Sort(rule);
  }
  if (View)
    View->ShowSortColumn(TListSide::Source, column);
}

void TDualListDlg::DstListColumnClick(int column) {
  const TSortRule rule = SortRuleForColumn(column);
  if (rule == SortNone)
    return;
  SequenceSort = rule;
  // Sorted once: the sequence keeps whatever order the user gives it afterwards.
  SequenceRows.Sort(rule);
}

} // namespace valtura
