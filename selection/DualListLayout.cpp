/*
 * Computes the selection window's control rectangles as plain integers. DesignLayout gives the
 * starting layout, and MeasureGaps reads the two spacings from it. On a resize, DockPanels places
 * the bottom strip first, then ResizeLayout places the lists and button panels from the client
 * size and those gaps. The two size functions derive client areas from a layout.
 */
#include "selection/DualListLayout.h"

#include <cmath>

namespace valtura {

TDualListLayout DesignLayout() {
  TDualListLayout l;
  l.SrcLabel = {10, 8, 159, 19};
  l.DstLabel = {384, 8, 201, 19};
  l.SrcList = {10, 28, 324, 357};
  l.DstList = {384, 28, 324, 357};
  l.LeftRightButtonPanel = {344, 121, 30, 170};
  l.IncludeBtn = {0, 0, 30, 30};
  l.IncAllBtn = {0, 41, 30, 30};
  l.ExcludeBtn = {0, 100, 30, 30};
  l.ExcAllBtn = {0, 140, 30, 30};
  l.UpDownButtonPanel = {718, 138, 30, 136};
  l.TopBtn = {0, 0, 30, 32};
  l.UpBtn = {0, 32, 30, 32};
  l.DownBtn = {0, 72, 30, 32};
  l.BottomBtn = {0, 104, 30, 32};
  l.BottomPanel = {0, 392, 758, 37};
  l.ConfigButton = {10, 2, 104, 32};
  l.RandomSequenceCheckBox = {128, 8, 153, 17};
  l.ButtonPanel = {443, 0, 315, 37};
  l.OKBtn = {4, 2, 93, 32};
  l.CancelBtn = {108, 2, 93, 32};
  l.HelpBtn = {212, 2, 93, 32};
  return l;
}

TSize ShownClientSize(const TDualListLayout& l) {
  // Both values come from BottomPanel: its width, and its bottom edge as the height.
  return {l.BottomPanel.Width, l.BottomPanel.Top + l.BottomPanel.Height};
}

TLayoutGaps MeasureGaps(const TDualListLayout& l) {
  // Design layout: GapX = 344 - 10 - 324 = 10 and GapY = 392 - 28 - 357 = 7.
  return {l.LeftRightButtonPanel.Left - l.SrcList.Left - l.SrcList.Width,
          l.BottomPanel.Top - l.SrcList.Top - l.SrcList.Height};
}

void DockPanels(TDualListLayout& l, TSize client) {
  l.BottomPanel = {0, client.Height - l.BottomPanel.Height, client.Width, l.BottomPanel.Height};
  // ButtonPanel's rectangle is relative to BottomPanel, so its Left is the width difference.
  // Example: width 758 gives 758 - 315 = 443.
  l.ButtonPanel = {l.BottomPanel.Width - l.ButtonPanel.Width, 0, l.ButtonPanel.Width, l.BottomPanel.Height};
}

// Traces: 121.5 has floor 121, fraction 0.5 and 121 is odd, giving 122; 2.5 stays 2; -0.5 has
// floor -1, and -1 % 2 is nonzero, giving 0.
int RoundHalfEven(double value) {
  // Written out rather than left to the floating-point environment's rounding mode.
  const double floor = std::floor(value);
  const double fraction = value - floor;
  auto result = static_cast<long long>(floor);
  if (fraction > 0.5 || (fraction == 0.5 && result % 2 != 0))
    ++result;
  return static_cast<int>(result);
}

void ResizeLayout(TDualListLayout& l, TLayoutGaps gaps, TSize client) {
  const int cw = client.Width;
  const int ch = client.Height;
  // Midway between the client's centre and the source left. Example: cw 758 and left 10 give 379 +
  // 5 = 384.
  l.DstLabel.Left = RoundHalfEven(cw * 0.5 + l.SrcLabel.Left * 0.5);
  l.DstList.Left = RoundHalfEven(cw * 0.5 + l.SrcList.Left * 0.5);
  // Lefts are set before the widths below, which are computed from them. Example: 384 - 30 - 10 =
  // 344.
  l.LeftRightButtonPanel.Left = l.DstList.Left - l.LeftRightButtonPanel.Width - gaps.GapX;
  l.UpDownButtonPanel.Left = cw - l.UpDownButtonPanel.Width - gaps.GapX;
  // Example: client height 429 gives 429 - 37 - 28 - 7 = 357.
  l.SrcList.Height = ch - l.BottomPanel.Height - l.SrcList.Top - gaps.GapY;
  l.DstList.Height = ch - l.BottomPanel.Height - l.DstList.Top - gaps.GapY;
  // Example: 28 + (357 - 170) * 0.5 = 121.5, which rounds to 122.
  l.LeftRightButtonPanel.Top =
      RoundHalfEven(l.SrcList.Top + (l.SrcList.Height - l.LeftRightButtonPanel.Height) * 0.5);
  // Example: 28 + (357 - 136) * 0.5 = 138.5, which rounds to the even 138.
  l.UpDownButtonPanel.Top = RoundHalfEven(l.DstList.Top + (l.DstList.Height - l.UpDownButtonPanel.Height) * 0.5);
  // Example: 344 - 10 - 10 = 324, and for the destination list 718 - 384 - 10 = 324.
  l.SrcList.Width = l.LeftRightButtonPanel.Left - l.SrcList.Left - gaps.GapX;
  l.DstList.Width = l.UpDownButtonPanel.Left - l.DstList.Left - gaps.GapX;
}

TSize MinimumClientSize(const TDualListLayout& l) {
  // The window's frame is not part of the client area, so it drops out of both sums.
  return {l.ButtonPanel.Width + l.RandomSequenceCheckBox.Left + l.RandomSequenceCheckBox.Width + 10,
          l.BottomPanel.Height + l.LeftRightButtonPanel.Height + l.SrcList.Top + 20};
}

} // namespace valtura
