// The settings dialog's form as both views build it: every control inside the window and inside
// its group box, and the names assistive tools hear for the controls without a caption.

#include "settings/ConfigDialogControls.h"

#include <gtest/gtest.h>

namespace valtura {
namespace {

// Edges may touch: inner {10, 10, 5, 5} in outer {0, 0, 15, 15} gives 10 + 5 <= 15 on both axes,
// so a control flush with its frame still counts as inside.
bool Within(const TControlPlace& inner, const TControlPlace& outer) {
  return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Left + inner.Width <= outer.Left + outer.Width &&
         inner.Top + inner.Height <= outer.Top + outer.Height;
}

// Controls are reached by casting the indices 0 to ConfigControlCount - 1 to TConfigControl, so
// every index in that range must name a control. A grouped control's own place is relative to its
// group, and its window place must be that place shifted by the group's own place.
TEST(ConfigDialogControls, EveryControlLiesInsideTheWindowAndItsGroup) {
  const TControlPlace window{0, 0, ConfigDialogWidth, ConfigDialogHeight};
  for (std::size_t i = 0; i < ConfigControlCount; ++i) {
    const auto control = static_cast<TConfigControl>(i);
    const TControlPlace place = ConfigControlPlaceInWindow(control);
    EXPECT_TRUE(Within(place, window)) << "control " << i;
    if (const std::optional<TConfigControl> group = ConfigControlGroup(control)) {
      // Only one level of grouping is checked: the shift adds just the group's own place, so a
      // group inside another group would be placed wrongly.
      EXPECT_FALSE(ConfigControlGroup(*group)) << "control " << i << " stands in a nested group";
      EXPECT_TRUE(Within(place, ConfigControlPlaceInWindow(*group))) << "control " << i;
      const TControlPlace own = ConfigControlPlace(control);
      EXPECT_EQ(place.Left - own.Left, ConfigControlPlace(*group).Left) << "control " << i;
      EXPECT_EQ(place.Top - own.Top, ConfigControlPlace(*group).Top) << "control " << i;
    } else {
      // Without a group, the place in the window and the control's own place must be the same
      // rectangle.
      EXPECT_EQ(place, ConfigControlPlace(control)) << "control " << i;
    }
  }
}

TEST(ConfigDialogControls, ControlsWithoutACaptionAreNamedByWhatStandsBesideThem) {
  // Each case holds a language's texts, a control, the caption it shows and the name assistive
  // tools hear; an empty string means none.
  const struct {
    const TConfigDialogLanguage& Texts;
    TConfigControl Control;
    std::string Caption;
    std::string Name;
  } cases[] = {
      {EnglishConfigDialog, TConfigControl::OKButton, "OK", ""},
      {EnglishConfigDialog, TConfigControl::IconSizeXLabel, "&X", ""},
      {EnglishConfigDialog, TConfigControl::IconSizeXComboBox, "", "X"},
      {EnglishConfigDialog, TConfigControl::IconSizeYComboBox, "", "Y"},
      {EnglishConfigDialog, TConfigControl::ZoomComboBox, "", "How the picture is brought to the screen's size"},
      {EnglishConfigDialog, TConfigControl::DirListBox, "", "Directories with images"},
      // The unit is what the box shows after its number, not a caption.
      {EnglishConfigDialog, TConfigControl::ChangeEverySpinBox, "", "Change background every \u2026 minutes"},
      {GermanConfigDialog, TConfigControl::ChangeEverySpinBox, "", "Hintergrund wechseln alle \u2026 Minuten"},
      {GermanConfigDialog, TConfigControl::DirListBox, "", "Verzeichnisse mit Bildern"},
  };
  // Each failure message streams the other field of the case, so a failing row can be found by its
  // name or its caption.
  for (const auto& c : cases) {
    const TControlTexts shown = ConfigControlTexts(c.Texts, c.Control);
    EXPECT_EQ(shown.Caption, c.Caption) << c.Name;
    EXPECT_EQ(shown.Name, c.Name) << c.Caption;
  }
}

} // namespace
} // namespace valtura
