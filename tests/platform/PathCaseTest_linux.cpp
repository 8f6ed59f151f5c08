// Linux file systems tell case apart: paths are kept and compared exactly.

#include "PathCase.h"

#include <gtest/gtest.h>

namespace valtura {
namespace {

TEST(PathCase, KeepsPathsAndComparesExactly) {
  const TSystemPathCase rule;
  for (const std::string path : {"/home/Anna/Bilder/ÄRGER.BMP", "/x/\xff\xfe.bmp", ""})
    EXPECT_EQ(rule.Lower(path), path);
  EXPECT_TRUE(rule.Same("/Bilder/A.bmp", "/Bilder/A.bmp"));
  EXPECT_FALSE(rule.Same("/Bilder/A.bmp", "/bilder/a.bmp"));
}

} // namespace
} // namespace valtura
