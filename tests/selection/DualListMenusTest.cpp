// The popup menu table every view builds its menus from: each command reachable once, with a
// caption in both languages, radio groups that stand together, and marks that follow the
// presenter's check state.

#include "selection/DualListMenus.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace valtura {
namespace {

// Each command's occurrences are counted over both popups, and each item must have a German and an
// English caption. Within one menu, an item of a different group closes the previous group, so a
// closed group seen again means the group is split. None is never closed, so ungrouped items may
// stand anywhere.
TEST(DualListMenus, EveryCommandHasOneItemWithACaptionInBothLanguagesAndRadioGroupsStandTogether) {
  std::map<TMenuCommand, int> seen;
  for (const TListSide side : {TListSide::Source, TListSide::Sequence}) {
    std::set<TRadioGroup> closedGroups;
    TRadioGroup previous = TRadioGroup::None;
    for (const TMenuItemSpec& item : PopupMenuOf(side)) {
      ++seen[item.Command];
      for (const TDualListDialogLanguage* texts : {&GermanDualListDialog, &EnglishDualListDialog})
        EXPECT_FALSE(item.Text(*texts).Caption.empty()) << static_cast<int>(item.Command);
      if (item.Group != previous && previous != TRadioGroup::None)
        closedGroups.insert(previous);
      EXPECT_FALSE(closedGroups.contains(item.Group)) << "a radio group is split: " << static_cast<int>(item.Command);
      previous = item.Group;
    }
  }
  // Every enumerator from 0 through MoveAllLeftDst must occur exactly once across the two menus
  // together, neither missing nor duplicated.
  for (int command = 0; command <= static_cast<int>(TMenuCommand::MoveAllLeftDst); ++command)
    EXPECT_EQ(seen[static_cast<TMenuCommand>(command)], 1) << command;
}

// Keep is checked first and then the chosen zoom. The second CheckZoom must replace the first
// within the zoom group, because only CenterDst and the chosen zoom item may be marked. Every
// marked item must belong to a radio group.
TEST(DualListMenus, OnlyRadioItemsCarryMarksAndTheyFollowTheCheckState) {
  const std::pair<TZoomChoice, TMenuCommand> zooms[] = {{TZoomChoice::On, TMenuCommand::ZoomOnDst},
                                                        {TZoomChoice::Fit, TMenuCommand::FitDst},
                                                        {TZoomChoice::Fill, TMenuCommand::FillDst}};
  for (const auto& [zoom, item] : zooms) {
    TModeChecks checks;
    CheckTiling(checks, TTileChoice::Centred);
    CheckZoom(checks, TZoomChoice::Keep);
    CheckZoom(checks, zoom);
    std::set<TMenuCommand> marked;
    for (const TListSide side : {TListSide::Source, TListSide::Sequence})
      for (const TMenuItemSpec& entry : PopupMenuOf(side))
        if (MenuItemChecked(checks, entry.Command)) {
          EXPECT_NE(entry.Group, TRadioGroup::None);
          marked.insert(entry.Command);
        }
    EXPECT_EQ(marked, (std::set{TMenuCommand::CenterDst, item}));
  }
}

// The zoom group's five items stand in this order. Among them, only FillDst ends with a separator,
// which closes the group.
TEST(DualListMenus, FitAndFillFollowTheZoomGroupsThreeItems) {
  const std::span<const TMenuItemSpec> menu = PopupMenuOf(TListSide::Sequence);
  std::vector<TMenuCommand> zoom;
  for (const TMenuItemSpec& item : menu)
    if (item.Group == TRadioGroup::Zoom)
      zoom.push_back(item.Command);
  EXPECT_EQ(zoom, (std::vector{TMenuCommand::ZoomOnDst, TMenuCommand::ZoomOffDst, TMenuCommand::LastZoomDst,
                               TMenuCommand::FitDst, TMenuCommand::FillDst}));
  for (const TMenuItemSpec& item : menu) {
    if (item.Group == TRadioGroup::Zoom) {
      EXPECT_EQ(item.SeparatorAfter, item.Command == TMenuCommand::FillDst);
    }
  }
  // The German and English captions of the two new items are checked word for word.
  EXPECT_EQ(GermanDualListDialog.DstPopup.FitDstMenuItem.Caption, "Einpassen");
  EXPECT_EQ(GermanDualListDialog.DstPopup.FillDstMenuItem.Caption, "Füllen");
  EXPECT_EQ(EnglishDualListDialog.DstPopup.FitDstMenuItem.Caption, "Fit");
  EXPECT_EQ(EnglishDualListDialog.DstPopup.FillDstMenuItem.Caption, "Fill");
}

} // namespace
} // namespace valtura
