#pragma once
// What the image selection window's presenter asks of the window that shows it. The view shows
// and places what it is told and reports the user's acts back to the presenter; it decides
// nothing itself.

#include "language/DualListDialogLanguage.h"
#include "selection/DisplayModes.h"
#include "selection/DualListLayout.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace valtura {

enum class TListSide { Source, Sequence };

// The look of a drag: one picture, or several.
enum class TDragCursor { Single, Multi };

// Which of the four move buttons between the lists can be pressed.
struct TMoveButtons {
  bool IncludeBtn = true;
  bool IncAllBtn = true;
  bool ExcludeBtn = false;
  bool ExcAllBtn = false;
  friend bool operator==(const TMoveButtons&, const TMoveButtons&) = default;
};

class IDualListDlgView {
public:
  virtual ~IDualListDlgView() = default;
  // Puts every caption and hint on its control: the title, buttons, labels, the lists' hints,
  // the column captions of both lists, the check box and the items of both popup menus.
  virtual void ApplyTexts(const TDualListDialogLanguage& texts) = 0;
  virtual TSize ClientSize() const = 0;
  virtual void SetClientSize(TSize size) = 0;
  virtual void SetMinimumClientSize(TSize size) = 0;
  // Places every control where the layout says.
  virtual void PlaceControls(const TDualListLayout& layout) = 0;
  virtual void ShowRandomSequence(bool checked) = 0;
  virtual void ShowMoveButtons(const TMoveButtons& buttons) = 0;
  // The size of the thumbnails both lists show in their first column.
  virtual void ShowThumbnailSize(TSize size) = 0;
  // The column a list keeps itself sorted by, or -1 for none.
  virtual void ShowSortColumn(TListSide side, int column) = 0;
  // Lets the window draw itself before a long step.
  virtual void ProcessPendingMessages() = 0;
  virtual void CloseWindow() = 0;
  // Gives the list the keyboard focus.
  virtual void FocusList(TListSide side) = 0;
  // Scrolls the list so that the row is fully visible; a row outside the list does nothing.
  virtual void ScrollToRow(TListSide side, std::size_t row) = 0;
  // Asks the desktop to open the file with its associated program; the result is not looked at.
  virtual void OpenPicture(const std::string& path) = 0;
  virtual void ShowModeChecks(const TModeChecks& checks) = 0;
  // The hint the source list shows in its empty area and gives to screen readers; "" for none.
  virtual void ShowSourceListHint(const std::string& hint) { (void)hint; }
  // Tells the user that saving failed: `message` says what could not be written and why.
  virtual void ShowSaveError(std::string_view title, const std::string& message) = 0;
};

} // namespace valtura
