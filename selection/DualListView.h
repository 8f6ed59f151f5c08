#pragma once
// What the image selection window's presenter asks of the window that shows it. The view shows
// and places what it is told and reports the user's acts back to the presenter; it decides
// nothing itself.

#include "language/DualListDialogLanguage.h"
#include "selection/DualListLayout.h"

namespace valtura {

enum class TListSide { Source, Sequence };

// Which of the four move buttons between the lists can be pressed.
struct TMoveButtons {
  bool IncludeBtn = true;
  bool IncAllBtn = true;
  bool ExcludeBtn = false;
  bool ExcAllBtn = false;
  friend bool operator==(const TMoveButtons&, const TMoveButtons&) = default;
};

class IDualListView {
public:
  virtual ~IDualListView() = default;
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
};

} // namespace valtura
