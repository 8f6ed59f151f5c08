#pragma once
// The settings dialog's controls as every view makes them: where each one stands in the form, the
// group box it stands in, and the texts it takes in a language. A view only turns these into its
// toolkit's calls, so a second view repeats none of it.

#include "language/ConfigDialogLanguage.h"
#include "language/ControlTexts.h"

#include <array>
#include <cstddef>
#include <optional>

namespace valtura {

// The controls that carry a text of their own; the view holds one of its controls for each.
enum class TConfigControl : std::size_t {
  ViewGroupBox,
  TileRadioButton,
  CenterRadioButton,
  ZoomCheckBox,
  ZoomComboBox,
  IconSizeGroupBox,
  IconSizeXLabel,
  IconSizeXComboBox,
  IconSizeYLabel,
  IconSizeYComboBox,
  StartUpLinkCheckBox,
  ChangeEveryLabel,
  ChangeEverySpinBox,
  EachScreenCheckBox,
  DirectoriesGroupBox,
  WinDirCheckBox,
  AllFormatsCheckBox,
  DirListBox,
  AddDirButton,
  DeleteDirButton,
  ClearRegistryButton,
  OKButton,
  CancelButton,
  CommitButton,
};
inline constexpr std::size_t ConfigControlCount = static_cast<std::size_t>(TConfigControl::CommitButton) + 1;

// A rectangle in pixels at 96 dpi.
struct TControlPlace {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  friend bool operator==(const TControlPlace&, const TControlPlace&) = default;
};

// The dialog's client area, in pixels at 96 dpi.
inline constexpr int ConfigDialogWidth = 496;
inline constexpr int ConfigDialogHeight = 395;

// The group box a control stands in; none for a control of the window itself.
std::optional<TConfigControl> ConfigControlGroup(TConfigControl control);
// Where a control stands: from the top left corner of its group box, or of the window's client
// area when it stands in none. A drop-down list's height is its closed box's.
TControlPlace ConfigControlPlace(TConfigControl control);
// Where a control stands from the top left corner of the window's client area.
TControlPlace ConfigControlPlaceInWindow(TConfigControl control);

// The texts `control` takes in the language of `texts`. The interval's box is named by its label
// and its unit together ("Change background every … minutes"); the size lists by their labels and
// the list of folders by its group, without the shortcut marks; the zoom style list by its hint.
TControlTexts ConfigControlTexts(const TConfigDialogLanguage& texts, TConfigControl control);

} // namespace valtura
