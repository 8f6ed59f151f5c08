#pragma once
// What a control shows and what assistive tools hear of it, worked out from a window's texts
// before any view puts them on its toolkit's controls.

#include <string>

namespace valtura {

struct TControlTexts {
  // Shown on the control; empty for a control that shows values (a list, a number's box).
  std::string Caption;
  // Its tool tip and accessible description.
  std::string Hint;
  // What assistive tools call it, where no caption of its own names it; empty where one does.
  std::string Name;
};

} // namespace valtura
