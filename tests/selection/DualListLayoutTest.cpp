// The selection window's geometry: the design layout, what resizing makes of it, the smallest
// size, and the rounding of halves to the even neighbour.

#include "selection/DualListLayout.h"

#include <gtest/gtest.h>

namespace valtura {
namespace {

// The layout after the first activation at `client`: docked, then the resize rules.
TDualListLayout Resized(TSize client) {
  // Gaps are measured from the design before DockPanels changes it. ResizeLayout then uses those
  // gaps together with the docked panels for the client size.
  TDualListLayout layout = DesignLayout();
  const TLayoutGaps gaps = MeasureGaps(layout);
  DockPanels(layout, client);
  ResizeLayout(layout, gaps, client);
  return layout;
}

// At the design's own 758 by 429, the resize rules give the design back except the left-right
// button column. Its centred top comes to 121.5, which the rules round to 122.
TEST(DualListLayout, TheDesignHoldsItsGapsAndShowsAtItsOwnSizeWhereTheRulesGiveItBack) {
  const TDualListLayout design = DesignLayout();
  EXPECT_EQ(ShownClientSize(design), (TSize{758, 429}));
  const TLayoutGaps gaps = MeasureGaps(design);
  EXPECT_EQ(gaps.GapX, 10);
  EXPECT_EQ(gaps.GapY, 7);
  TDualListLayout expected = design;
  expected.LeftRightButtonPanel.Top = 122; // 121.5 goes to the even neighbour
  EXPECT_EQ(Resized({758, 429}), expected);
}

// The hundred extra pixels are split evenly, 50 to each list. The source list goes from its design
// width to 374, and the sequence list starts at 10 + 374 + 10 + 30 + 10 = 434. It ends at 808,
// leaving 50 for the up-down column. The bottom strip spans the full 858 at 429 - 37 = 392, and
// the button panel stays flush right (543 + 315 = 858).
TEST(DualListLayout, WideningByAHundredGrowsEachListByFiftyAndKeepsTheStripInPlace) {
  const TDualListLayout design = DesignLayout();
  const TDualListLayout wide = Resized({858, 429});
  EXPECT_EQ(wide.SrcList, (TRect{10, 28, 374, 357}));
  EXPECT_EQ(wide.DstList, (TRect{434, 28, 374, 357}));
  EXPECT_EQ(wide.DstLabel.Left, design.DstLabel.Left + 50);
  EXPECT_EQ(wide.LeftRightButtonPanel.Left, design.LeftRightButtonPanel.Left + 50);
  EXPECT_EQ(wide.UpDownButtonPanel.Left, design.UpDownButtonPanel.Left + 100);
  EXPECT_EQ(wide.BottomPanel, (TRect{0, 392, 858, 37}));
  EXPECT_EQ(wide.ButtonPanel, (TRect{543, 0, 315, 37}));
  // Nothing inside the strip and the panels moves.
  EXPECT_EQ(wide.ConfigButton, design.ConfigButton);
  EXPECT_EQ(wide.RandomSequenceCheckBox, design.RandomSequenceCheckBox);
  EXPECT_EQ(wide.OKBtn, design.OKBtn);
  EXPECT_EQ(wide.BottomBtn, design.BottomBtn);
  EXPECT_EQ(wide.SrcLabel, design.SrcLabel);
}

// A hundred more pixels of height all go to the lists, 357 to 457. Both button columns are
// re-centred on them, with the half-pixel cases rounded to even.
TEST(DualListLayout, MakingItHigherGrowsBothListsAndKeepsTheButtonColumnsCentredBesideThem) {
  const TDualListLayout high = Resized({758, 529});
  EXPECT_EQ(high.SrcList.Height, 457);
  EXPECT_EQ(high.DstList.Height, 457);
  EXPECT_EQ(high.LeftRightButtonPanel.Top, 172); // 28 + (457 - 170) / 2 = 171.5
  EXPECT_EQ(high.UpDownButtonPanel.Top, 188);    // 28 + (457 - 136) / 2 = 188.5
  EXPECT_EQ(high.BottomPanel.Top, 492);
}

// At 606 by 255: 10 + 248 + 50 + 248 + 50 = 606 across, and 28 + 183 + 7 gap + 37 strip = 255
// down. The left-right column's top is 28 + (183 - 170) / 2 = 34.5, which rounds to 34.
TEST(DualListLayout, AtTheSmallestSizeBothListsAre248By183) {
  const TSize minimum = MinimumClientSize(DesignLayout());
  EXPECT_EQ(minimum, (TSize{606, 255}));
  const TDualListLayout small = Resized(minimum);
  EXPECT_EQ(small.SrcList, (TRect{10, 28, 248, 183}));
  EXPECT_EQ(small.DstList, (TRect{308, 28, 248, 183}));
  EXPECT_EQ(small.LeftRightButtonPanel.Top, 34); // 34.5
  // The strip still holds the check box and the three buttons side by side.
  EXPECT_GE(small.ButtonPanel.Left, small.RandomSequenceCheckBox.Left + small.RandomSequenceCheckBox.Width);
}

// Width above 758 is split in halves. For example, 761 adds 3, so 1.5 goes to each list and 384 +
// 1.5 rounds to 386. The case 765 adds 7, so 384 + 3.5 = 387.5 rounds to 388. The last check ties
// the sequence list's left edge to the source list's right edge plus the 10 + 30 + 10 between
// them.
TEST(DualListLayout, AnOddWidthPutsTheSequenceListAtTheMidpointRoundedToEven) {
  const std::pair<int, int> cases[] = {{759, 384}, {761, 386}, {760, 385}, {763, 386}, {765, 388}};
  for (const auto& [width, left] : cases) {
    const TDualListLayout layout = Resized({width, 429});
    EXPECT_EQ(layout.DstList.Left, left) << width;
    EXPECT_EQ(layout.DstLabel.Left, left) << width;
    EXPECT_EQ(layout.SrcList.Width + layout.SrcList.Left + 10 + 30 + 10, left) << width;
  }
}

// Exact halves go to the even integer, negatives included (-0.5 to 0, -1.5 to -2). Anything off
// the half rounds to the nearest integer as usual.
TEST(DualListLayout, RoundingTakesHalvesToTheEvenNeighbour) {
  const std::pair<double, int> cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {121.5, 122}, {34.5, 34}, {2.4999, 2},
                                          {2.5001, 3}, {-0.5, 0}, {-1.5, -2}, {7.0, 7}};
  for (const auto& [value, rounded] : cases)
    EXPECT_EQ(RoundHalfEven(value), rounded) << value;
}

} // namespace
} // namespace valtura
