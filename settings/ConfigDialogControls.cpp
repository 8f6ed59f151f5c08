#include "settings/ConfigDialogControls.h"

#include "text/Captions.h"

namespace valtura {

namespace {

struct TControlRow {
  std::optional<TConfigControl> Group;
  TControlPlace Place;
  TVCLStringResource TConfigDialogLanguage::*Text;
};

using C = TConfigControl;
using L = TConfigDialogLanguage;

// In the order of TConfigControl. The form keeps two rows for the change timer and the screens,
// and the tiling and zoom options stand close together to make room for the zoom style list.
constexpr std::array<TControlRow, ConfigControlCount> Rows{{
    {std::nullopt, {16, 16, 320, 113}, &L::ViewGroupBox},
    {C::ViewGroupBox, {16, 22, 289, 17}, &L::TileRadioButton},
    {C::ViewGroupBox, {16, 44, 289, 17}, &L::CenterRadioButton},
    {C::ViewGroupBox, {16, 66, 297, 17}, &L::ZoomCheckBox},
    {C::ViewGroupBox, {36, 86, 160, 22}, &L::ZoomComboBox},
    {std::nullopt, {344, 16, 137, 113}, &L::IconSizeGroupBox},
    {C::IconSizeGroupBox, {16, 28, 20, 17}, &L::IconSizeXLabel},
    {C::IconSizeGroupBox, {40, 24, 80, 24}, &L::IconSizeXComboBox},
    {C::IconSizeGroupBox, {16, 60, 20, 17}, &L::IconSizeYLabel},
    {C::IconSizeGroupBox, {40, 56, 80, 24}, &L::IconSizeYComboBox},
    {std::nullopt, {16, 144, 465, 17}, &L::StartUpLinkCheckBox},
    // The label stands four pixels lower than the box, so that their texts share a base line.
    {std::nullopt, {16, 172, 220, 17}, &L::ChangeEveryLabel},
    {std::nullopt, {240, 168, 241, 24}, &L::ChangeEverySpinBox},
    {std::nullopt, {16, 200, 465, 17}, &L::EachScreenCheckBox},
    {std::nullopt, {16, 220, 465, 121}, &L::DirectoriesGroupBox},
    {C::DirectoriesGroupBox, {16, 24, 337, 17}, &L::WinDirCheckBox},
    {C::DirectoriesGroupBox, {16, 86, 337, 17}, &L::AllFormatsCheckBox},
    {C::DirectoriesGroupBox, {16, 48, 337, 24}, &L::DirListBox},
    {C::DirectoriesGroupBox, {364, 48, 88, 25}, &L::AddDirButton},
    {C::DirectoriesGroupBox, {364, 80, 88, 25}, &L::DeleteDirButton},
    {std::nullopt, {16, 356, 112, 30}, &L::ClearRegistryButton},
    {std::nullopt, {174, 356, 90, 30}, &L::OKButton},
    {std::nullopt, {282, 356, 90, 30}, &L::CancelButton},
    {std::nullopt, {390, 356, 90, 30}, &L::CommitButton},
}};

const TControlRow& RowOf(TConfigControl control) { return Rows[static_cast<std::size_t>(control)]; }

} // namespace

std::optional<TConfigControl> ConfigControlGroup(TConfigControl control) { return RowOf(control).Group; }

TControlPlace ConfigControlPlace(TConfigControl control) { return RowOf(control).Place; }

TControlPlace ConfigControlPlaceInWindow(TConfigControl control) {
  TControlPlace place = RowOf(control).Place;
  if (const std::optional<TConfigControl> group = RowOf(control).Group) {
    place.Left += RowOf(*group).Place.Left;
    place.Top += RowOf(*group).Place.Top;
  }
  return place;
}

TControlTexts ConfigControlTexts(const TConfigDialogLanguage& texts, TConfigControl control) {
  const TVCLStringResource& text = texts.*RowOf(control).Text;
  TControlTexts shown{std::string(text.Caption), std::string(text.Hint), {}};
  switch (control) {
  case C::ZoomComboBox:
    // A list would otherwise be named by its current entry.
    shown.Name = text.Hint;
    break;
  case C::IconSizeXComboBox:
    shown.Name = WithoutShortcutMarks(texts.IconSizeXLabel.Caption);
    break;
  case C::IconSizeYComboBox:
    shown.Name = WithoutShortcutMarks(texts.IconSizeYLabel.Caption);
    break;
  case C::DirListBox:
    shown.Name = WithoutShortcutMarks(texts.DirectoriesGroupBox.Caption);
    break;
  case C::ChangeEverySpinBox:
    // Its caption is the unit the box shows after its number, not a caption of its own.
    shown.Caption.clear();
    shown.Name = WithoutShortcutMarks(texts.ChangeEveryLabel.Caption) + " \u2026" + std::string(text.Caption);
    break;
  default:
    break;
  }
  return shown;
}

} // namespace valtura
