// The wallpaper switch's existence test, beyond the catalogue's own cases: a stored name is never
// a pattern, names outside ASCII work, and links count by what they name.

#include "platform/FileFacts.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace valtura {
namespace {

namespace fs = std::filesystem;

// Gives the path's UTF-8 bytes as a std::string, the form FileExists takes; u8string keeps "grüße"
// in UTF-8 whatever the locale.
std::string Utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

TEST(FileExists, ANameIsNeverAPattern) {
  test::TTempDir dir;
  const fs::path base(dir.Path());
  std::ofstream(base / "wolken.bmp") << "BM";
  std::ofstream(base / fs::path(u8"grüße.bmp")) << "BM";
  const auto facts = NativeFileFacts();
  EXPECT_TRUE(facts->FileExists(Utf8(base / "wolken.bmp")));
  EXPECT_TRUE(facts->FileExists(Utf8(base / fs::path(u8"grüße.bmp"))));
  // Each pattern would match a file here if expanded, but no file has that literal name, so every
  // one must be false.
  for (const char* pattern : {"*.bmp", "wolken.bm?", "*"})
    EXPECT_FALSE(facts->FileExists(Utf8(base / pattern))) << pattern;
  // The folder exists but is not a file.
  EXPECT_FALSE(facts->FileExists(Utf8(base)));
}

TEST(FileExists, LinksCountByWhatTheyNameWhereTheSystemHasThem) {
  test::TTempDir dir;
  const fs::path base(dir.Path());
  std::ofstream(base / "target.bmp") << "BM";
  fs::create_directory(base / "folder");
  std::error_code ec;
  fs::create_symlink(base / "target.bmp", base / "link.bmp", ec);
  // Skips the test when the system refuses to make a link to a file.
  if (ec)
    GTEST_SKIP() << "no symbolic links here: " << ec.message();
  fs::create_directory_symlink(base / "folder", base / "folderlink.bmp", ec);
  fs::create_symlink(base / "gone.bmp", base / "dangling.bmp", ec);
  const auto facts = NativeFileFacts();
  // A link to a file counts; a link to a folder and a link whose target is gone do not.
  EXPECT_TRUE(facts->FileExists(Utf8(base / "link.bmp")));
  EXPECT_FALSE(facts->FileExists(Utf8(base / "folderlink.bmp")));
  EXPECT_FALSE(facts->FileExists(Utf8(base / "dangling.bmp")));
}

} // namespace
} // namespace valtura
