// The text literals of the desktops' commands: names full of characters that GVariant and script
// literals treat specially come through unchanged.

#include "desktop/Commands.h"

#include <gtest/gtest.h>

namespace valtura {
namespace {

const std::string NastyPath = "/home/tester/Bilder mit Leerzeichen/it's \"$HOME\" 100% #1/-Straße é.bmp";

TEST(DesktopCommands, XfceFindsEveryBackdropImageOfAListingAndNamesTheFirstMonitors) {
  const std::string listing = "/backdrop/screen0/monitorDP-1/workspace0/last-image\n"
                              "/backdrop/screen0/monitorDP-1/workspace0/image-style\n"
                              "/desktop-icons/last-image\n"
                              "/backdrop/screen0/monitor0/workspace1/last-image"; // no line end after the last
  EXPECT_EQ(XfceImageProperties(listing), (std::vector<std::string>{"/backdrop/screen0/monitorDP-1/workspace0/last-image",
                                                                    "/backdrop/screen0/monitor0/workspace1/last-image"}));
  EXPECT_TRUE(XfceImageProperties("").empty());
  EXPECT_EQ(XfceFirstImageProperty("HDMI-1"), "/backdrop/screen0/monitorHDMI-1/workspace0/last-image");
  EXPECT_EQ(XfceFirstImageProperty(""), "/backdrop/screen0/monitor0/workspace0/last-image");
}

TEST(DesktopCommands, TextLiteralsRoundTripAndEscapeWhatTheyMust) {
  const std::string texts[] = {NastyPath, "back\\slash 'single' \"double\"", "line\nbreak\ttab\x01", "日本語 ü",
                               ""};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ParseGVariantText(GVariantText(text) + "\n"), text);
  }
  // gsettings prints a text holding a single quote between double quotes.
  EXPECT_EQ(ParseGVariantText("\"it's \\\"so\\\"\"\n"), "it's \"so\"");
  EXPECT_EQ(ParseGVariantText("'\\u00e9\\U0001F600\\n'"), "é\U0001F600\n");
  EXPECT_EQ(ParseGVariantText("'one' 'two'"), std::nullopt);
  EXPECT_EQ(ParseGVariantText("42"), std::nullopt);
  EXPECT_EQ(GVariantText("\xFF\xFE"), ""); // not UTF-8: no GVariant string can hold it

  EXPECT_EQ(ScriptStringLiteral("a\"b\\c\nd\u2028e"), "\"a\\\"b\\\\c\\u000ad\\u2028e\"");
  EXPECT_EQ(FileUri("/a b/ü%.bmp"), "file:///a%20b/%C3%BC%25.bmp");
}

} // namespace
} // namespace valtura
