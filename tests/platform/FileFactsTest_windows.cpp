// The Windows side of the file facts: attributes, short names, case rule, files held open.

#include "platform/FileFacts.h"
#include "platform/PathRules.h"
#include "platform/WideText_windows.h"
#include "tests/support/FileTree.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace valtura {
namespace {

// Find points into the given vector and is valid only while that vector lives. It returns nullptr
// for a missing name, which is why each dereference below follows an ASSERT_TRUE.
class WindowsFileFactsTest : public ::testing::Test {
protected:
  test::TTempDir Dir;
  std::unique_ptr<IFileFacts> Facts = NativeFileFacts();
  std::string In(const std::string& name) const { return Dir.Path() + "\\" + name; }
  const TFoundFile* Find(const std::vector<TFoundFile>& files, const std::string& name) {
    for (const TFoundFile& file : files)
      if (file.Name == name)
        return &file;
    return nullptr;
  }
};

// SetFileAttributesW replaces all attributes, so each file carries only the one set. Hidden files
// are still found, and System mirrors FILE_ATTRIBUTE_SYSTEM. The test is skipped where the file
// system drops that attribute.
TEST_F(WindowsFileFactsTest, SearchReportsTheSystemAttributeAndFindsHiddenFiles) {
  test::MakeFile(In("hidden.bmp"));
  test::MakeFile(In("system.bmp"));
  ASSERT_TRUE(SetFileAttributesW(Wide(In("hidden.bmp")).c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(SetFileAttributesW(Wide(In("system.bmp")).c_str(), FILE_ATTRIBUTE_SYSTEM));
  if (!(GetFileAttributesW(Wide(In("system.bmp")).c_str()) & FILE_ATTRIBUTE_SYSTEM))
    GTEST_SKIP() << "this file system keeps no system attribute";
  const auto found = Facts->FindBitmaps(Dir.Path() + "\\");
  ASSERT_TRUE(Find(found, "hidden.bmp"));
  EXPECT_FALSE(Find(found, "hidden.bmp")->System);
  ASSERT_TRUE(Find(found, "system.bmp"));
  EXPECT_TRUE(Find(found, "system.bmp")->System);
}

// Share mode 0 refuses every other open, so FileLength fails while FileExists still succeeds.
// StoredFileFacts still gives a date but an empty Length. Once the handle is closed, both report
// the 3 bytes again.
TEST_F(WindowsFileFactsTest, AFileHeldExclusivelyExistsWithoutALength) {
  test::MakeFile(In("held.bmp"), 3);
  const HANDLE held = CreateFileW(Wide(In("held.bmp")).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(Facts->FileExists(In("held.bmp")));
  EXPECT_FALSE(Facts->FileLength(In("held.bmp")));
  const auto stored = Facts->StoredFileFacts(In("held.bmp"));
  ASSERT_TRUE(stored);
  EXPECT_FALSE(stored->Length);
  EXPECT_TRUE(stored->LastWrite);
  CloseHandle(held);
  EXPECT_EQ(Facts->FileLength(In("held.bmp")), 3u);
  EXPECT_EQ(Facts->StoredFileFacts(In("held.bmp"))->Length, 3u);
}

TEST_F(WindowsFileFactsTest, WindowsDirectoryExistsAndHasNoClosingBackslash) {
  const std::string windows = Facts->WindowsDirectory();
  // More than 3 characters rules out a bare drive root such as "C:\".
  ASSERT_GT(windows.size(), 3u);
  EXPECT_NE(windows.back(), '\\');
  const DWORD attributes = GetFileAttributesW(Wide(windows).c_str());
  EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A drive root keeps its single backslash, and ".." from a folder on the root climbs back to it.
TEST_F(WindowsFileFactsTest, FullPathOfADriveRootKeepsOneBackslash) {
  EXPECT_EQ(Facts->FullPath("C:\\"), "C:\\");
  EXPECT_EQ(Facts->FullPath("C:\\Windows\\..\\"), "C:\\");
  EXPECT_EQ(Facts->UniversalName("C:\\"), "C:\\");
}

// Non-ASCII letters are lowercased too. The name starts after the last '\' (index 11) or after a
// drive's ':' (index 2 in "C:a.bmp").
TEST(WindowsPathRules, PathsAreLowerCasedWithUnicodeRulesAndNamesFollowBackslashOrColon) {
  const auto rules = NativePathRules();
  EXPECT_EQ(rules->Separator(), '\\');
  EXPECT_EQ(rules->CaseRuled("C:\\Windows\\ÄÖÜ Wolken.BMP"), "c:\\windows\\äöü wolken.bmp");
  EXPECT_EQ(rules->NameStart("C:\\Windows\\a.bmp"), 11u);
  EXPECT_EQ(rules->NameStart("C:a.bmp"), 2u);
  EXPECT_EQ(rules->NameStart("a.bmp"), 0u);
}

// Absolute means a drive letter followed by a root separator of either kind, or two leading
// separators for a share. "C:pics", "C:" and "\Bilder" lack one half of this, and "1" is no drive
// letter.
TEST(WindowsPathRules, ADriveWithItsRootOrAShareIsAbsolute) {
  const auto rules = NativePathRules();
  for (const auto& [path, absolute] : std::vector<std::pair<std::string, bool>>{
           {"C:\\", true}, {"c:\\Windows", true}, {"D:/Bilder", true}, {"\\\\server\\bilder", true},
           {"//server/bilder", true}, {"", false}, {"pics", false}, {"C:pics", false}, {"C:", false},
           {"\\Bilder", false}, {".\\pics", false}, {"1:\\x", false}})
    EXPECT_EQ(rules->IsAbsolute(path), absolute) << path;
}

} // namespace
} // namespace valtura
