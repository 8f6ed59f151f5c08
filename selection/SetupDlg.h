#pragma once
// The image selection window without its toolkit: the catalogue and the two lists, their sort
// rules, the layout, the settings read at the first activation, and the window's handlers. A view
// (IDualListDlgView) shows this state and forwards the user's acts to the handlers.

#include "language/DualListDialogLanguage.h"
#include "language/EmptyListLanguage.h"
#include "language/SequenceSaveLanguage.h"
#include "platform/FileFacts.h"
#include "platform/PathRules.h"
#include "platform/UserLocale.h"
#include "selection/Catalogue.h"
#include "selection/DisplayModes.h"
#include "selection/DualListLayout.h"
#include "selection/DualListMenus.h"
#include "selection/IDualListDlgView.h"
#include "selection/ImageList.h"
#include "selection/ImageRead.h"
#include "selection/ImageReadView.h"
#include "store/Layout.h"
#include "store/StoreBackend.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace valtura {

namespace test {
struct TDualListSetup;
}

// What the window works on; everything is borrowed and must outlive it.
struct TSetupEnv {
  IStoreBackend& Store;
  const IFileFacts& Files;
  const IPathRules& Paths;
  const IUserLocale& Locale;
};

class TDualListDlg {
public:
  TDualListDlg(const TSetupEnv& env, TLanguage language);
  TDualListDlg(const TDualListDlg&) = delete;
  TDualListDlg& operator=(const TDualListDlg&) = delete;
  ~TDualListDlg();

  // The view that shows this window; set before FormCreate and kept until the window is gone.
  void SetView(IDualListDlgView& view) { View = &view; }

  // Handlers, each run by the view on its window's event.
  // Creation: the texts go on the controls.
  void FormCreate();
  // Puts the texts of the window's language on its controls; once, from FormCreate.
  void ApplyLanguage();
  // Before the window first appears: the client area takes the design layout's size.
  void FormShow();
  // The initial load, once per run, however often the window is activated: the layout becomes
  // live, the settings are read, the stored sequence loaded and the directories searched.
  void FormActivate();
  // After every change of the client area's size.
  void FormResize(TSize client);
  // Any way of closing: OK, Cancel, Escape, the close box.
  void FormClose();
  // Cancel and Escape: the window closes and nothing is stored.
  void CancelBtnClick();
  // A click on the header of column 0 to 6 of either list.
  void SrcListColumnClick(int column);
  void DstListColumnClick(int column);
  void RandomSequenceCheckBoxToggled(bool checked) { RandomOrder = checked; }

  // Enables the move buttons from the sizes of the lists, and shows the empty source list's hint.
  void SetButtons();
  // What the empty source list says once the directories were searched: the folders searched
  // and that the settings add more; "" while it lists a picture or before the first search.
  std::string SourceListHint() const;
  // The settings button: the settings dialog (`execute`, modal; true for OK) works on a copy of
  // the search directories, which the window takes over when the dialog ends with OK. Its commits
  // change the window while it is open (SetSearchDirectories, UpdateThumbnailSize).
  void ConfigButtonClick(const std::function<bool(std::vector<std::string>& directories)>& execute);

  // Saves the sequence and closes the window; when the store refuses a write the window shows
  // what could not be written and stays open with the user's edits.
  void OKBtnClick();

  // List editing. The menu items run the same command as the button beside them.
  void IncludeBtnClick();
  void ExcludeBtnClick();
  void IncAllBtnClick();
  void ExcAllBtnClick();
  void TopBtnClick();
  void UpBtnClick();
  void DownBtnClick();
  void BottomBtnClick();
  void MoveRightSrcMenuItemClick() { IncludeBtnClick(); }
  void MoveAllRightSrcMenuItemClick() { IncAllBtnClick(); }
  void SelectAllSrcMenuItemClick();
  void MoveLeftDstMenuItemClick() { ExcludeBtnClick(); }
  void MoveAllLeftDstMenuItemClick() { ExcAllBtnClick(); }
  void MoveTopDstMenuItemClick() { TopBtnClick(); }
  void MoveBottomDstMenuItemClick() { BottomBtnClick(); }
  void SelectAllDstMenuItemClick();
  // Double click: asks the desktop to open every selected picture of the list, in list order.
  void ListViewDblClick(TListSide side);
  // A key pressed in a list; only Enter (13) is handled, and it opens as a double click does.
  void ListViewKeyDown(TListSide side, int key);
  static constexpr int EnterKey = 13;
  // Gives the list the keyboard focus, selects and focuses its entry at the clamped index (other
  // selected entries stay selected), and updates the buttons.
  void SetItem(TListSide side, std::ptrdiff_t index);

  // The display modes of the selected sequence entries, and the check marks of their menu.
  void TileDstMenuItemClick() { ChooseTiling(TTileChoice::Tiled); }
  void CenterDstMenuItemClick() { ChooseTiling(TTileChoice::Centred); }
  void LastTileDstMenuItemClick() { ChooseTiling(TTileChoice::Keep); }
  void ZoomOnDstMenuItemClick() { ChooseZoom(TZoomChoice::On); }
  void ZoomOffDstMenuItemClick() { ChooseZoom(TZoomChoice::Off); }
  void LastZoomDstMenuItemClick() { ChooseZoom(TZoomChoice::Keep); }
  void FitDstMenuItemClick() { ChooseZoom(TZoomChoice::Fit); }
  void FillDstMenuItemClick() { ChooseZoom(TZoomChoice::Fill); }
  // Before the sequence list's menu opens.
  void DstPopupMenuPopup();
  // An item of either popup menu (DualListMenus.h): runs the handler of its command.
  void MenuItemClick(TMenuCommand command);
  // The check marks of the sequence list's display-mode items, as the last opening left them.
  const TModeChecks& ModeChecks() const { return Checks; }

  // Drag and drop. `origin` is the list a drag comes from, or none for any other drag; `row` the
  // entry under the cursor, -1 over empty space.
  TDragCursor ListStartDrag(TListSide side) const;
  bool SrcListDragOver(std::optional<TListSide> origin) const;
  bool DstListDragOver(std::optional<TListSide> origin, std::ptrdiff_t row) const;
  void SrcListDragDrop(std::optional<TListSide> origin, std::ptrdiff_t row);
  void DstListDragDrop(std::optional<TListSide> origin, std::ptrdiff_t row);

  const TDualListDialogLanguage& Texts() const { return *LanguageTexts; }
  // The name screen readers give the list on `side`: its label without the shortcut marks and
  // the closing colon.
  std::string ListName(TListSide side) const;

  // The window's state, for the view and for the tests and benchmarks that look at it; it changes
  // only through the handlers above and below.
  const TCatalogue& Catalogue() const { return Lists; }
  const TEntryList& SrcList() const { return SourceRows; }
  const TEntryList& DstList() const { return SequenceRows; }
  // The list of one side as its view model holds it. The model is the list's view: it reports the
  // view's selection and focus into it (SetSelected, SetFocused, SelectAll) and observes it; it
  // adds or takes out no entry, which only the handlers do.
  TEntryList& List(TListSide side) { return side == TListSide::Source ? SourceRows : SequenceRows; }
  // The comparison rule of each list's last sort; the source list keeps itself in its order.
  TSortRule SrcSortRule() const { return SourceSort; }
  TSortRule DstSortRule() const { return SequenceSort; }
  const TDualListLayout& Layout() const { return CurrentLayout; }
  // The margins measured from the design layout at the first activation, kept on every resize.
  int GapX() const { return GapWidth; }
  int GapY() const { return GapHeight; }
  // True once the first activation made the layout live; resizes before it change nothing.
  bool LayoutReady() const { return LayoutLive; }
  // True while no thumbnail reader runs.
  bool ImageReadDone() const { return ReaderIdle; }
  TSize ThumbnailSize() const { return ThumbSize; }
  bool RandomSequence() const { return RandomOrder; }
  const TMoveButtons& MoveButtons() const { return ButtonStates; }

  // The thumbnail reader and its window (SetupDlgImageRead.cpp). Without an image view no reader
  // starts. The view is set before FormActivate; DetachImageReadView stops and waits for a
  // running reader, and must be called before the view is destroyed.
  void SetImageReadView(IImageReadView& view) { ImageView = &view; }
  void DetachImageReadView();
  // Where the reader opens the pictures; tests hand in their own.
  void SetPictureFiles(IPictureFiles& files) { PictureFiles = &files; }
  // Starts a reader for the entries from the first one without a thumbnail to the end of the
  // catalogue list; does nothing while one runs.
  void StartImageRead();
  // Asks a running reader to end and processes the window's events until it has ended.
  void StopImageRead();
  void RestartImageRead();
  // Drops every thumbnail, takes the new size and makes them all anew from the first entry.
  void SetThumbnailSize(int width, int height);
  // The stored thumbnail size, or the one given, applied when it differs from the current one;
  // true when it did (the thumbnails are then made anew).
  bool UpdateThumbnailSize();
  bool UpdateThumbnailSize(TSize size);
  // Handlers of the reader's queued calls: a finished thumbnail, and the reader's end.
  void ImageReadThumbnail(TReadThumbnail thumbnail);
  void ImageReadTerminate();
  // The window moved to a screen of another density: the thumbnails are made anew for it.
  void PixelRatioChanged();
  // Takes over a new list of picture directories and the stored AllPictureFormats: the source list
  // loses the pictures of directories no longer listed (and of the further formats when they are
  // off), the directories are searched again and the missing thumbnails made. The sequence list is
  // never touched.
  void SetSearchDirectories(const std::vector<std::string>& directories);
  // Takes out of the source list and the catalogue every entry whose directory is not in
  // SearchDirList or whose format the search no longer takes, with its thumbnail; the other entries
  // keep theirs.
  void RemoveUnlistedEntries();

  // The thumbnails of the catalogue list, by thumbnail index, and the reader that makes them (none
  // before the first read).
  const TImageList& ImageList() const { return Thumbnails; }
  const TImageRead* ImageReader() const { return Reader.get(); }

private:
  // Tests and benchmarks fill the lists directly where no store or directory could (tests/selection).
  friend struct test::TDualListSetup;

  void ReadSettings(bool& searchWindowsDirectory);
  void ChooseTiling(TTileChoice choice);
  void ChooseZoom(TZoomChoice choice);

  const TSetupEnv Env;
  const TDualListDialogLanguage* LanguageTexts;
  const TSequenceSaveLanguage* SaveTexts;
  const TEmptyListLanguage* EmptyTexts;
  std::string ShownSourceHint;
  IDualListDlgView* View = nullptr;
  bool Activated = false;
  IImageReadView* ImageView = nullptr;
  IPictureFiles* PictureFiles = &NativePictureFiles();

  TCatalogue Lists;
  TEntryList& SourceRows = Lists.SourceList;
  TEntryList& SequenceRows = Lists.SequenceList;
  TSortRule SourceSort = SortNone;
  TSortRule SequenceSort = SortNone;
  TDualListLayout CurrentLayout = DesignLayout();
  int GapWidth = 0;
  int GapHeight = 0;
  bool LayoutLive = false;
  bool ReaderIdle = true;
  TSize ThumbSize{32, 32};
  bool RandomOrder = false;
  TMoveButtons ButtonStates;
  TModeChecks Checks;
  TImageList Thumbnails;
  std::unique_ptr<TImageRead> Reader;
};

} // namespace valtura
