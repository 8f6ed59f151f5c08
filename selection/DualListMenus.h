#pragma once
// The two popup menus of the selection window, described once for every view: the items in
// order, each with its text, the command it runs, its shortcut, its radio group and whether a
// separator follows it. A view builds its menus, texts, bindings and check marks from this table.

#include "language/DualListDialogLanguage.h"
#include "selection/DisplayModes.h"
#include "selection/IDualListDlgView.h"

#include <span>

namespace valtura {

enum class TMenuCommand {
  SelectAllSrc,
  MoveRightSrc,
  MoveAllRightSrc,
  TileDst,
  CenterDst,
  LastTileDst,
  ZoomOnDst,
  ZoomOffDst,
  LastZoomDst,
  FitDst,
  FillDst,
  SelectAllDst,
  MoveTopDst,
  MoveBottomDst,
  MoveLeftDst,
  MoveAllLeftDst,
};

// The items of a radio group exclude each other; a group may have no item checked.
enum class TRadioGroup { None, Tiling, Zoom };

struct TMenuItemSpec {
  TMenuCommand Command;
  // The item's caption and hint in the window's language.
  const TVCLStringResource& (*Text)(const TDualListDialogLanguage& texts);
  // The upper-case letter pressed with Ctrl, or 0. It works only while the menu's own list has
  // the keyboard focus, as the two lists' shortcuts would otherwise clash in meaning.
  char CtrlKey;
  TRadioGroup Group;
  bool SeparatorAfter;
};

// The items of the popup menu of the list on `side`, in display order.
std::span<const TMenuItemSpec> PopupMenuOf(TListSide side);

// Whether a radio item carries its check mark under `checks`; false for every other item.
bool MenuItemChecked(const TModeChecks& checks, TMenuCommand command);

} // namespace valtura
