#pragma once
// The geometry of the image selection window: its design layout, the gaps measured at the first
// activation, the rules that follow a resize, and the smallest client area. Pure arithmetic on
// rectangles in the window's device-independent pixels; the view only places what this computes.

namespace valtura {

struct TRect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
};

struct TSize {
  int Width = 0;
  int Height = 0;
  friend bool operator==(const TSize&, const TSize&) = default;
};

// Every control's place relative to its parent: the window, BottomPanel (ConfigButton,
// RandomSequenceCheckBox, ButtonPanel), ButtonPanel (OK, Cancel, Help), or one of the two button
// panels (their four buttons each).
struct TDualListLayout {
  TRect SrcLabel, DstLabel, SrcList, DstList;
  TRect LeftRightButtonPanel, IncludeBtn, IncAllBtn, ExcludeBtn, ExcAllBtn;
  TRect UpDownButtonPanel, TopBtn, UpBtn, DownBtn, BottomBtn;
  TRect BottomPanel, ConfigButton, RandomSequenceCheckBox;
  TRect ButtonPanel, OKBtn, CancelBtn, HelpBtn;
  friend bool operator==(const TDualListLayout&, const TDualListLayout&) = default;
};

struct TLayoutGaps {
  int GapX = 0; // between a list and the button panel right of it
  int GapY = 0; // between the lists and the button strip
};

// The layout as the window is designed (client area 759 by 428).
TDualListLayout DesignLayout();

// The client area the window takes when it is shown: exactly what holds the layout.
TSize ShownClientSize(const TDualListLayout& layout);

// The gaps of the layout as it stands.
TLayoutGaps MeasureGaps(const TDualListLayout& layout);

// What docking does at every size: BottomPanel along the bottom edge over the whole width,
// ButtonPanel at the right end of BottomPanel.
void DockPanels(TDualListLayout& layout, TSize client);

// The resize rules, after docking: the lists share the width and take the height above the strip,
// the move buttons stay centred beside them. Quotients round to the nearest integer, a half to
// the even neighbour.
void ResizeLayout(TDualListLayout& layout, TLayoutGaps gaps, TSize client);

// The smallest client area the window accepts.
TSize MinimumClientSize(const TDualListLayout& layout);

// The nearest integer, a half to the even neighbour (0.5 -> 0, 1.5 -> 2, 121.5 -> 122).
int RoundHalfEven(double value);

} // namespace valtura
