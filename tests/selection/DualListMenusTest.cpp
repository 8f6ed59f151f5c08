// The popup menu table every view builds its menus from: each command reachable once, with a
// caption in both languages, radio groups that stand together, and marks that follow the
// presenter's check state.

#include "selection/DualListMenus.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace valtura {
namespace {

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
  for (int command = 0; command <= static_cast<int>(TMenuCommand::MoveAllLeftDst); ++command)
    EXPECT_EQ(seen[static_cast<TMenuCommand>(command)], 1) << command;
}

TEST(DualListMenus, OnlyRadioItemsCarryMarksAndTheyFollowTheCheckState) {
  TModeChecks checks;
  CheckTiling(checks, TTileChoice::Centred);
  CheckZoom(checks, TZoomChoice::On);
  std::set<TMenuCommand> marked;
  for (const TListSide side : {TListSide::Source, TListSide::Sequence})
    for (const TMenuItemSpec& item : PopupMenuOf(side))
      if (MenuItemChecked(checks, item.Command)) {
        EXPECT_NE(item.Group, TRadioGroup::None);
        marked.insert(item.Command);
      }
  EXPECT_EQ(marked, (std::set{TMenuCommand::CenterDst, TMenuCommand::ZoomOnDst}));
}

} // namespace
} // namespace valtura
