/*
 * Describes both popup menus as constant tables of item specs. Each spec reaches its text through
 * a function pointer, so a table holds no language object and can be read with any
 * TDualListDialogLanguage. PopupMenuOf hands a view the table for one side. MenuItemChecked
 * translates a radio command into the matching TModeChecks field, so a view can set the check
 * marks from the same table.
 */
#include "selection/DualListMenus.h"

#include <array>

namespace valtura {

namespace {

// Popup selects a popup's language struct within TDualListDialogLanguage, and Item selects a
// string in it. Each pair instantiates its own non-capturing function, whose address fits the
// plain function pointer TMenuItemSpec::Text.
template <auto Popup, auto Item>
const TVCLStringResource& TextOf(const TDualListDialogLanguage& texts) {
  return (texts.*Popup).*Item;
}

using TL = TDualListDialogLanguage;
using TC = TMenuCommand;
using TG = TRadioGroup;

// Three ungrouped items with no separators; only the move-right item has a shortcut, Ctrl+R.
constexpr std::array SrcMenu{
    TMenuItemSpec{TC::SelectAllSrc, &TextOf<&TL::SrcPopup, &TSrcPopupLanguage::SelectAllSrcMenuItem>, 0, TG::None,
                  false},
    TMenuItemSpec{TC::MoveRightSrc, &TextOf<&TL::SrcPopup, &TSrcPopupLanguage::MoveRightSrcMenuItem>, 'R', TG::None,
                  false},
    TMenuItemSpec{TC::MoveAllRightSrc, &TextOf<&TL::SrcPopup, &TSrcPopupLanguage::MoveAllRightSrcMenuItem>, 0,
                  TG::None, false},
};

// Three tiling items and five zoom items come first, then the ungrouped ones. The separators after
// the last tiling item and after the fill item split the two groups from each other and from the
// rest. Only the move-left item has a shortcut, Ctrl+L.
constexpr std::array DstMenu{
    TMenuItemSpec{TC::TileDst, &TextOf<&TL::DstPopup, &TDstPopupLanguage::TileDstMenuItem>, 0, TG::Tiling, false},
    TMenuItemSpec{TC::CenterDst, &TextOf<&TL::DstPopup, &TDstPopupLanguage::CenterDstMenuItem>, 0, TG::Tiling, false},
    TMenuItemSpec{TC::LastTileDst, &TextOf<&TL::DstPopup, &TDstPopupLanguage::LastTileDstMenuItem>, 0, TG::Tiling,
                  true},
    TMenuItemSpec{TC::ZoomOnDst, &TextOf<&TL::DstPopup, &TDstPopupLanguage::ZoomOnDstMenuItem>, 0, TG::Zoom, false},
    TMenuItemSpec{TC::ZoomOffDst, &TextOf<&TL::DstPopup, &TDstPopupLanguage::ZoomOffDstMenuItem>, 0, TG::Zoom, false},
    TMenuItemSpec{TC::LastZoomDst, &TextOf<&TL::DstPopup, &TDstPopupLanguage::LastZoomDstMenuItem>, 0, TG::Zoom,
                  false},
    TMenuItemSpec{TC::FitDst, &TextOf<&TL::DstPopup, &TDstPopupLanguage::FitDstMenuItem>, 0, TG::Zoom, false},
    TMenuItemSpec{TC::FillDst, &TextOf<&TL::DstPopup, &TDstPopupLanguage::FillDstMenuItem>, 0, TG::Zoom, true},
    TMenuItemSpec{TC::SelectAllDst, &TextOf<&TL::DstPopup, &TDstPopupLanguage::SelectAllDstMenuItem>, 0, TG::None,
                  false},
    TMenuItemSpec{TC::MoveTopDst, &TextOf<&TL::DstPopup, &TDstPopupLanguage::MoveTopDstMenuItem>, 0, TG::None, false},
    TMenuItemSpec{TC::MoveBottomDst, &TextOf<&TL::DstPopup, &TDstPopupLanguage::MoveBottomDstMenuItem>, 0, TG::None,
                  false},
    TMenuItemSpec{TC::MoveLeftDst, &TextOf<&TL::DstPopup, &TDstPopupLanguage::MoveLeftDstMenuItem>, 'L', TG::None,
                  false},
    TMenuItemSpec{TC::MoveAllLeftDst, &TextOf<&TL::DstPopup, &TDstPopupLanguage::MoveAllLeftDstMenuItem>, 0,
                  TG::None, false},
};

} // namespace

// Any side other than Source gets the sequence list's menu. The spans view static arrays, so they
// stay valid after the call.
std::span<const TMenuItemSpec> PopupMenuOf(TListSide side) {
  if (side == TListSide::Source)
    return SrcMenu;
  return DstMenu;
}

bool MenuItemChecked(const TModeChecks& checks, TMenuCommand command) {
  switch (command) {
  case TC::TileDst:
    return checks.TileDstMenuItem;
  case TC::CenterDst:
    return checks.CenterDstMenuItem;
  case TC::LastTileDst:
    return checks.LastTileDstMenuItem;
  case TC::ZoomOnDst:
    return checks.ZoomOnDstMenuItem;
  case TC::ZoomOffDst:
    return checks.ZoomOffDstMenuItem;
  case TC::LastZoomDst:
    return checks.LastZoomDstMenuItem;
  case TC::FitDst:
    return checks.FitDstMenuItem;
  case TC::FillDst:
    return checks.FillDstMenuItem;
  default:
    // Covers every command without a radio group, which never shows a check mark.
    return false;
  }
}

} // namespace valtura
