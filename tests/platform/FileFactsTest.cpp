// The file facts on a real folder tree, with the rules both platforms share.

#include "platform/FileFacts.h"
#include "platform/PathRules.h"
#include "tests/support/FileTree.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace valtura {
namespace {

// Each test gets a fresh temporary folder, and Facts and Paths are the native implementations, so
// the same expectations hold on whichever platform builds them.
class FileFactsTest : public ::testing::Test {
protected:
  test::TTempDir Dir;
  std::unique_ptr<IFileFacts> Facts = NativeFileFacts();
  std::unique_ptr<IPathRules> Paths = NativePathRules();
  // In joins a name onto the temporary folder with the platform separator; Folder is the folder
  // itself with a closing separator, the form the searches below are given.
  std::string In(const std::string& name) const { return Dir.Path() + Paths->Separator() + name; }
  std::string Folder() const { return Dir.Path() + Paths->Separator(); }
};

// Of nine entries only the three files directly in the folder whose name ends in ".bmp" in any
// letter case are found: "picture.bmp.txt", a bare "bmp", a folder named "folder.bmp" and
// "sub/deeper.bmp" are all left out. The dates include a year end and a leap day.
TEST_F(FileFactsTest, SearchFindsBitmapFilesInAnyCaseWithTheirLengthAndDay) {
  test::MakeFile(In("one.bmp"), 10, {2024, 3, 4});
  test::MakeFile(In("Two.BMP"), 0, {1999, 12, 31});
  test::MakeFile(In("three.Bmp"), 70000, {2000, 2, 29});
  test::MakeFile(In("notes.txt"));
  test::MakeFile(In("picture.bmp.txt"));
  test::MakeFile(In("bmp"));
  test::MakeFolder(In("folder.bmp"));
  test::MakeFolder(In("sub"));
  test::MakeFile(In("sub") + Paths->Separator() + "deeper.bmp");

  std::map<std::string, TFoundFile> found;
  for (const TFoundFile& file : Facts->FindBitmaps(Folder()))
    found[file.Name] = file;
  // ASSERT rather than EXPECT, since the map's operator[] below would insert an empty entry for
  // any name the search missed.
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found["one.bmp"].Length, 10u);
  EXPECT_EQ(found["one.bmp"].LastWrite, (TCalendarDate{2024, 3, 4}));
  EXPECT_EQ(found["Two.BMP"].Length, 0u);
  EXPECT_EQ(found["Two.BMP"].LastWrite, (TCalendarDate{1999, 12, 31}));
  EXPECT_EQ(found["three.Bmp"].Length, 70000u);
  EXPECT_EQ(found["three.Bmp"].LastWrite, (TCalendarDate{2000, 2, 29}));
  EXPECT_FALSE(found["one.bmp"].System);
}

// One pass for every name: the files the test accepts, with their facts, and never a folder.
TEST_F(FileFactsTest, SearchByATestOfTheNameFindsOnlyTheFilesItAccepts) {
  test::MakeFile(In("photo.JPG"), 12, {2023, 5, 6});
  test::MakeFile(In("scene.png"), 3);
  test::MakeFile(In("old.bmp"));
  test::MakeFile(In("notes.txt"));
  test::MakeFolder(In("folder.png"));
  // The test sees only the name and is case sensitive, so "old.bmp" and "notes.txt" fail it.
  // "folder.png" passes it, so its absence shows that FindFiles itself skips folders.
  const auto wanted = [](std::string_view name) {
    return name.size() > 4 && (name.substr(name.size() - 4) == ".png" || name.substr(name.size() - 4) == ".JPG");
  };
  std::map<std::string, TFoundFile> found;
  for (const TFoundFile& file : Facts->FindFiles(Folder(), wanted))
    found[file.Name] = file;
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found["photo.JPG"].Length, 12u);
  EXPECT_EQ(found["photo.JPG"].LastWrite, (TCalendarDate{2023, 5, 6}));
  EXPECT_EQ(found["scene.png"].Length, 3u);
}

TEST_F(FileFactsTest, SearchOfAMissingOrEmptyFolderFindsNothing) {
  // A missing folder gives an empty list, not a failure, even though the path is written with a
  // closing separator as a real folder would be.
  EXPECT_TRUE(Facts->FindBitmaps(In("missing") + Paths->Separator()).empty());
  test::MakeFolder(In("empty"));
  EXPECT_TRUE(Facts->FindBitmaps(In("empty") + Paths->Separator()).empty());
}

TEST_F(FileFactsTest, ExistenceLengthAndDayOfSingleFiles) {
  test::MakeFile(In("a.bmp"), 1234, {2011, 7, 8});
  test::MakeFolder(In("dir.bmp"));
  // FileExists holds only for files: a folder with a ".bmp" name, a missing name and the empty
  // path all give false, and FileLength and LastWriteDate give an empty result for a missing file.
  EXPECT_TRUE(Facts->FileExists(In("a.bmp")));
  EXPECT_FALSE(Facts->FileExists(In("dir.bmp")));
  EXPECT_FALSE(Facts->FileExists(In("missing.bmp")));
  EXPECT_FALSE(Facts->FileExists(""));
  EXPECT_EQ(Facts->FileLength(In("a.bmp")), 1234u);
  EXPECT_FALSE(Facts->FileLength(In("missing.bmp")));
  EXPECT_EQ(Facts->LastWriteDate(In("a.bmp")), (TCalendarDate{2011, 7, 8}));
  EXPECT_FALSE(Facts->LastWriteDate(In("missing.bmp")));
  // The stored picture's facts taken at once are those taken one by one.
  const auto stored = Facts->StoredFileFacts(In("a.bmp"));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->Length, 1234u);
  EXPECT_EQ(stored->LastWrite, (TCalendarDate{2011, 7, 8}));
  // StoredFileFacts rejects the same three cases that FileExists does.
  for (const std::string& path : {In("dir.bmp"), In("missing.bmp"), std::string()})
    EXPECT_FALSE(Facts->StoredFileFacts(path)) << path;
}

TEST_F(FileFactsTest, FullPathResolvesDotsAndKeepsAClosingSeparator) {
  const char s = Paths->Separator();
  // Comparing against the full form of the folder itself keeps the expectations independent of how
  // Dir.Path() happens to be written.
  const std::string base = Facts->FullPath(Dir.Path());
  // "a/../b/" collapses to "b/" and keeps its closing separator, "a/./b" drops the dot, and a bare
  // closing separator is kept too.
  EXPECT_EQ(Facts->FullPath(Dir.Path() + s + "a" + s + ".." + s + "b" + s), base + s + "b" + s);
  EXPECT_EQ(Facts->FullPath(Dir.Path() + s + "a" + s + "." + s + "b"), base + s + "a" + s + "b");
  EXPECT_EQ(Facts->FullPath(Dir.Path() + s), base + s);
  // A relative path is taken from the current folder.
  const std::string relative = Facts->FullPath(std::string("x") + s);
  // FullPath("") is the current folder without a closing separator, so adding a separator, "x" and
  // another separator must give the same text. A nonzero NameStart shows that the result no longer
  // begins with the name.
  EXPECT_EQ(relative, Facts->FullPath("") + s + "x" + s);
  EXPECT_NE(Paths->NameStart(relative), 0u);
}

// A path on a local disk comes back from UniversalName unchanged.
TEST_F(FileFactsTest, UniversalNameOfALocalPathIsThePathItself) {
  const std::string path = Facts->FullPath(Folder());
  EXPECT_EQ(Facts->UniversalName(path), path);
}

} // namespace
} // namespace valtura
