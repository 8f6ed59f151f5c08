// Windows ignores case in paths: they are lowered with the system's Unicode case table and
// compared without regard to case.

#include "PathCase.h"

#include <gtest/gtest.h>

namespace valtura {
namespace {

TEST(PathCase, LowersWithTheSystemTableAndIgnoresCase) {
  const TSystemPathCase rule;
  const struct {
    std::string Path, Lowered;
  } cases[] = {
      {"C:\\Bilder\\Wolken.BMP", "c:\\bilder\\wolken.bmp"},
      {"D:\\ÄRGER\\ÜBER Ñ.BMP", "d:\\ärger\\über ñ.bmp"},
      {"\\\\Server\\Freigabe\\ΑΒΓ.bmp", "\\\\server\\freigabe\\αβγ.bmp"},
      {"c:\\schon klein\\1-2_3.bmp", "c:\\schon klein\\1-2_3.bmp"},
      // Bytes that are not UTF-8 and lone surrogates pass through unchanged.
      {"C:\\\xff\xfe.BMP", "c:\\\xff\xfe.bmp"},
      {"C:\\\xed\xa0\x80.BMP", "c:\\\xed\xa0\x80.bmp"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rule.Lower(c.Path), c.Lowered) << c.Path;
  EXPECT_TRUE(rule.Same("C:\\BILDER\\ÄRGER.BMP", "c:\\bilder\\ärger.bmp"));
  EXPECT_FALSE(rule.Same("c:\\a.bmp", "c:\\b.bmp"));
}

} // namespace
} // namespace valtura
