// The catalogue under Linux's rules: exact case, files that cannot be opened.

#include "selection/Catalogue.h"
#include "store/Store.h"
#include "tests/selection/TestLists.h"
#include "tests/support/FileTree.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace valtura {
namespace {

using LinuxCatalogueTest = test::TDiskCatalogueFixture;

// Four names differ only in case, and the sequence holds "Wolken.bmp". Under exact case,
// "wolken.bmp" is a different picture, so it stays in the source while only the stored one is left
// out. Each of the two folders contributes its own a.bmp.
TEST_F(LinuxCatalogueTest, NamesAndDirectoriesDifferingInCaseAreDifferentPictures) {
  test::MakeFile(In("Wolken.bmp"));
  test::MakeFile(In("wolken.bmp"));
  test::MakeFolder(In("Bilder"));
  test::MakeFolder(In("bilder"));
  test::MakeFile(In("Bilder/a.bmp"));
  test::MakeFile(In("bilder/a.bmp"));
  StoreSequence({In("Wolken.bmp")});
  Catalogue.LoadSequence();
  Catalogue.SearchDirList = {Dir.Path(), In("Bilder"), In("bilder")};
  Catalogue.ScanDirectories();
  std::vector<std::string> found;
  for (std::size_t i = 0; i < Source.Count(); ++i)
    found.push_back(Source[i].FullPath());
  // The scan order is not part of the expectation, so the paths are sorted before comparing.
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{In("Bilder/a.bmp"), In("bilder/a.bmp"), In("wolken.bmp")}));
}

TEST_F(LinuxCatalogueTest, AStoredPictureThatCannotBeOpenedShowsEAsItsLength) {
  const std::string path = In("socket.bmp");
  // A Unix socket bound at the path gives a directory entry that exists but cannot be opened and
  // read as a file.
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address is zero-initialised and at most sun_path minus one byte is copied, so the path
  // stays terminated.
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  StoreSequence({path});
  // The unreadable entry is still loaded and counted; it is not dropped.
  EXPECT_EQ(Catalogue.LoadSequence(), 1);
  close(fd);
  ASSERT_EQ(Sequence.Count(), 1u);
  // An entry that cannot be opened gets "E" in the length column and three blanks in the mode
  // column.
  EXPECT_EQ(Sequence[0].Columns[ColLength], "E");
  EXPECT_EQ(Sequence[0].Columns[ColMode], "   ");
}

// Relative entries ("pics", "./pics/", "") are skipped even though the working folder is moved to
// the test folder, where pics exists. The three absolute spellings of abs, with a doubled slash or
// "./", name one folder, so absolut.bmp appears exactly once.
TEST_F(LinuxCatalogueTest, ARelativeFolderIsNotSearchedFromTheWorkingFolder) {
  test::MakeFolder(In("pics"));
  test::MakeFile(In("pics/relativ.bmp"));
  test::MakeFolder(In("abs"));
  test::MakeFile(In("abs/absolut.bmp"));
  // getcwd with a null buffer allocates the result, which is released with std::free below.
  char* before = getcwd(nullptr, 0);
  ASSERT_NE(before, nullptr);
  ASSERT_EQ(chdir(Dir.Path().c_str()), 0);
  Catalogue.SearchDirList = {"pics", "./pics/", "", In("abs"), In("abs") + "//", In("./abs")};
  Catalogue.ScanDirectories();
  // The working folder is restored before the ASSERTs that follow, so a failing assertion cannot
  // leave it changed.
  EXPECT_EQ(chdir(before), 0);
  std::free(before);
  ASSERT_EQ(Source.Count(), 1u);
  EXPECT_EQ(Source[0].FullPath(), In("abs/absolut.bmp"));
}

TEST_F(LinuxCatalogueTest, TheRootFolderShowsOneSlash) {
  // Root is listed twice. Each found entry's directory column must be a single "/", with no
  // separator doubled onto the root.
  Catalogue.SearchDirList = {"/", "/"};
  Catalogue.ScanDirectories();
  for (std::size_t i = 0; i < Source.Count(); ++i)
    EXPECT_EQ(Source[i].Columns[ColDirectory], "/");
}

} // namespace
} // namespace valtura
