#pragma once
// The image selection window in plain Win32 and common controls 6: the controls of the window,
// placed where the presenter's layout says in pixels of the monitor's density, showing the
// presenter's state and handing every act of the user to it. The two lists are virtual list
// views: they hold no rows of their own and ask the presenter's lists for what they draw.

#include "selection/SetupDlg.h"
#include "views/win32/WindowScale.h"

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace valtura {

class TDualListDlgView final : public IDualListDlgView, public IImageReadView {
public:
  // Builds the window (not yet shown), binds it to `presenter` and runs its creation handler.
  explicit TDualListDlgView(TDualListDlg& presenter, HWND owner = nullptr);
  TDualListDlgView(const TDualListDlgView&) = delete;
  TDualListDlgView& operator=(const TDualListDlgView&) = delete;
  ~TDualListDlgView() override;

  // Shows the window as the program opens it: at the design size, centred on its monitor; the
  // first activation follows from the message loop.
  void Show();
  // True once the window is gone (OK, Cancel, Escape, the close box).
  bool Closed() const { return Window == nullptr; }
  // Runs a message of the window's thread through the window's keyboard handling (Tab, Escape,
  // the shortcut letters); false when it is not the window's and is still to be dispatched.
  bool PreTranslate(MSG& msg);

  // The window and its controls, for the program and the wiring tests.
  HWND Window = nullptr;
  HWND SrcLabel = nullptr, DstLabel = nullptr, SrcList = nullptr, DstList = nullptr;
  HWND IncludeBtn = nullptr, IncAllBtn = nullptr, ExcludeBtn = nullptr, ExcAllBtn = nullptr;
  HWND TopBtn = nullptr, UpBtn = nullptr, DownBtn = nullptr, BottomBtn = nullptr;
  HWND ConfigButton = nullptr, RandomSequenceCheckBox = nullptr, OKBtn = nullptr, CancelBtn = nullptr,
       HelpBtn = nullptr;
  HMENU SrcPopupMenu = nullptr, DstPopupMenu = nullptr;
  // The command id of item `index` of the side's popup menu (PopupMenuOf order).
  static UINT MenuItemId(TListSide side, std::size_t index);
  // The help and settings buttons open windows the program makes beside this one.
  std::function<void()> OnHelpClick;
  std::function<void()> OnConfigClick;

  // IDualListDlgView
  void ApplyTexts(const TDualListDialogLanguage& texts) override;
  TSize ClientSize() const override;
  void SetClientSize(TSize size) override;
  void SetMinimumClientSize(TSize size) override;
  void PlaceControls(const TDualListLayout& layout) override;
  void ShowRandomSequence(bool checked) override;
  void ShowMoveButtons(const TMoveButtons& buttons) override;
  void ShowThumbnailSize(TSize size) override;
  void ShowSortColumn(TListSide side, int column) override;
  void ProcessPendingMessages() override;
  void CloseWindow() override;
  void FocusList(TListSide side) override;
  void ScrollToRow(TListSide side, std::size_t row) override;
  void OpenPicture(const std::string& path) override;
  void ShowModeChecks(const TModeChecks& checks) override;
  void ShowSaveError(std::string_view title, const std::string& message) override;
  void ShowSourceListHint(const std::string& hint) override;

  // IImageReadView: the reader's results come on its thread and reach the presenter through
  // messages posted to the window; those of a window that is gone are dropped.
  void ThumbnailRead(TReadThumbnail thumbnail) override;
  void ImageReadEnded() override;
  double PixelRatio() const override;
  void ShowImageReadBusy(bool busy) override;
  void ScrollListsToTop() override;
  void ShowImageList(const TImageList& images) override;

  const std::string& SourceListHint() const { return EmptyHint; }

private:
  class TListBinding;

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                   DWORD_PTR self);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT ListMessage(TListSide side, UINT message, WPARAM wParam, LPARAM lParam);
  void CreateControls();
  HWND MakeList(TListSide side);
  HMENU BuildMenu(TListSide side);
  void Command(UINT id, UINT code);
  LRESULT Notify(const NMHDR& header);
  void OpenMenu(TListSide side, POINT at);
  void ApplyDpi();
  void RebuildImageList();
  int ThumbnailImage(int thumbnailIndex);
  void DrawEmptyHint(HWND list);
  // What a screen reader reads as the list's description: its hint, and below it the empty list's
  // hint while there is one.
  std::wstring AccessibleDescription(TListSide side) const;
  void CentreOnMonitor();
  TListSide SideOf(HWND list) const { return list == SrcList ? TListSide::Source : TListSide::Sequence; }
  HWND ListOf(TListSide side) const { return side == TListSide::Source ? SrcList : DstList; }
  TListBinding& BindingOf(TListSide side) const { return side == TListSide::Source ? *SrcBinding : *DstBinding; }

  // Drag and drop, with the drag image of the common controls.
  void BeginDrag(TListSide side, POINT screen);
  void DragTo(POINT screen);
  void EndDrag(bool drop);
  struct TDropTarget {
    std::optional<TListSide> Side;
    std::ptrdiff_t Row = -1;
    bool Accepted = false;
  };
  TDropTarget DropTargetAt(POINT screen) const;
  // A point of the screen from the window's upper left corner, where the drag image is drawn.
  POINT WindowPoint(POINT screen) const;

  TDualListDlg& Presenter;
  std::unique_ptr<TListBinding> SrcBinding, DstBinding;
  HWND ToolTip = nullptr;
  HFONT Font = nullptr;
  HIMAGELIST Thumbnails = nullptr;
  std::size_t ThumbnailsMirrored = 0;
  HICON Glyphs[4] = {};
  UINT Dpi = DesignDpi;
  TSize MinimumClient;
  TSize ThumbnailSide{32, 32};
  std::string EmptyHint;
  std::string SrcListHint, DstListHint;
  bool Busy = false;
  bool Shown = false;
  // The list that last had the keyboard focus keeps it while a move button is clicked.
  HWND FocusedList = nullptr;
  std::optional<TListSide> DragOrigin;
  HIMAGELIST DragImage = nullptr;
  TDropTarget DragTarget;
};

} // namespace valtura
