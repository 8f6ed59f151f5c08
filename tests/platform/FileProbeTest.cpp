// The switch's existence test: a regular file, never a folder, and a stored name is never a pattern.

#include "FileProbe.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace valtura {
namespace {

namespace fs = std::filesystem;

// The UTF-8 bytes of the char8_t string are copied into a plain string, so non-ASCII names such as
// "grüße.bmp" reach IsFile as UTF-8.
std::string Utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// Only regular files count. "*" and "?" are taken literally, so these patterns match no file, not
// even "wolken.bmp". A folder, the base folder itself and the empty path are all false.
TEST(FileProbe, OnlyRegularFilesExist) {
  test::TTempDir dir;
  const fs::path base(dir.Path());
  std::ofstream(base / "wolken.bmp") << "BM";
  std::ofstream(base / fs::path(u8"grüße.bmp")) << "BM";
  fs::create_directory(base / "folder.bmp");
  const TSystemFileProbe probe;
  const struct {
    std::string Path;
    bool IsFile;
  } cases[] = {
      {Utf8(base / "wolken.bmp"), true},
      {Utf8(base / fs::path(u8"grüße.bmp")), true},
      {Utf8(base / "folder.bmp"), false},
      {Utf8(base / "missing.bmp"), false},
      {Utf8(base / "*.bmp"), false},
      {Utf8(base / "wolken.bm?"), false},
      {Utf8(base), false},
      {"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(probe.IsFile(c.Path), c.IsFile) << c.Path;
}

TEST(FileProbe, LinksCountByWhatTheyNameWhereTheSystemHasThem) {
  test::TTempDir dir;
  const fs::path base(dir.Path());
  std::ofstream(base / "target.bmp") << "BM";
  fs::create_directory(base / "folder");
  std::error_code ec;
  fs::create_symlink(base / "target.bmp", base / "link.bmp", ec);
  if (ec)
    GTEST_SKIP() << "no symbolic links here: " << ec.message();
  // These calls reuse ec unchecked. If one fails, its name does not exist and IsFile is false
  // anyway, so the expectations still hold. A link counts only when it leads to a regular file.
  fs::create_directory_symlink(base / "folder", base / "folderlink.bmp", ec);
  fs::create_symlink(base / "gone.bmp", base / "dangling.bmp", ec);
  const TSystemFileProbe probe;
  EXPECT_TRUE(probe.IsFile(Utf8(base / "link.bmp")));
  EXPECT_FALSE(probe.IsFile(Utf8(base / "folderlink.bmp")));
  EXPECT_FALSE(probe.IsFile(Utf8(base / "dangling.bmp")));
}

} // namespace
} // namespace valtura
