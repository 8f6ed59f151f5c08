// The Linux side of the file facts: links, hidden and unreadable files, files that are no regular
// files, exact case.

#include "platform/FileFacts.h"
#include "platform/PathRules.h"
#include "tests/support/FileTree.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace valtura {
namespace {

// Paths are joined with '/' directly. FoundNames sorts the names so that the comparison does not
// depend on the order in which the search returns them.
class LinuxFileFactsTest : public ::testing::Test {
protected:
  test::TTempDir Dir;
  std::unique_ptr<IFileFacts> Facts = NativeFileFacts();
  std::string In(const std::string& name) const { return Dir.Path() + "/" + name; }
  std::vector<std::string> FoundNames() const {
    std::vector<std::string> names;
    for (const TFoundFile& file : Facts->FindBitmaps(Dir.Path() + "/"))
      names.push_back(file.Name);
    std::sort(names.begin(), names.end());
    return names;
  }
};

// Binds a Unix socket at `path`: a file that exists but cannot be opened.
class TSocketFile {
public:
  // If socket fails, Fd is -1 and Bound stays false, so the test fails through its ASSERT rather
  // than inside the constructor. The path is cut one byte short of sun_path, so the zeroed address
  // always ends in a terminator. Copying is deleted because the destructor closes Fd, and a copy
  // would close it twice.
  explicit TSocketFile(const std::string& path) : Fd(socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    Bound = Fd >= 0 && bind(Fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  TSocketFile(const TSocketFile&) = delete;
  TSocketFile& operator=(const TSocketFile&) = delete;
  ~TSocketFile() {
    if (Fd >= 0)
      close(Fd);
  }
  bool Bound = false;

private:
  int Fd;
};

// Regular files and links that lead to them are found, hidden and mode-0 files included. A
// dangling link, a link to a folder, a FIFO and ".bmpx" are not. "Case.bmp" and "case.bmp" are two
// files here and both appear, in byte order, with uppercase first.
TEST_F(LinuxFileFactsTest, SearchTakesRegularFilesAndLinksToThemHiddenAndUnreadableOnesToo) {
  test::MakeFile(In("plain.bmp"), 5);
  test::MakeFile(In(".hidden.bmp"));
  test::MakeFile(In("locked.bmp"));
  ASSERT_EQ(chmod(In("locked.bmp").c_str(), 0), 0);
  test::MakeFile(In("target.dat"), 7);
  // A relative link target is resolved against the link's own folder, so "link.bmp" names
  // "target.dat" in the temporary folder.
  ASSERT_EQ(symlink("target.dat", In("link.bmp").c_str()), 0);
  ASSERT_EQ(symlink("missing.dat", In("dangling.bmp").c_str()), 0);
  test::MakeFolder(In("dir"));
  ASSERT_EQ(symlink("dir", In("dirlink.bmp").c_str()), 0);
  ASSERT_EQ(mkfifo(In("fifo.bmp").c_str(), 0600), 0);
  test::MakeFile(In("Case.bmp"));
  test::MakeFile(In("case.bmp"));
  test::MakeFile(In("short.bmpx"));

  EXPECT_EQ(FoundNames(), (std::vector<std::string>{".hidden.bmp", "Case.bmp", "case.bmp", "link.bmp", "locked.bmp",
                                                    "plain.bmp"}));
  for (const TFoundFile& file : Facts->FindBitmaps(Dir.Path() + "/"))
    if (file.Name == "link.bmp") {
      // The length is the target's 7 bytes, not the size of the link itself.
      EXPECT_EQ(file.Length, 7u) << "a link reports the length of its file";
    }
}

// A bound socket shows up in the folder but cannot be opened, so it exists yet has no length. The
// FIFO, unlike it, gives a length of 0.
TEST_F(LinuxFileFactsTest, AFileThatCannotBeOpenedExistsWithoutALength) {
  TSocketFile socketFile(In("socket.bmp"));
  ASSERT_TRUE(socketFile.Bound);
  EXPECT_TRUE(Facts->FileExists(In("socket.bmp")));
  EXPECT_FALSE(Facts->FileLength(In("socket.bmp")));
  // A FIFO opens without waiting for a writer.
  ASSERT_EQ(mkfifo(In("fifo.bmp").c_str(), 0600), 0);
  EXPECT_EQ(Facts->FileLength(In("fifo.bmp")), 0u);
}

// WINDIR wins when it is set, and "/usr/share/backgrounds" is used without it. The value is copied
// before setenv, which may invalidate the pointer getenv returned, and it is restored afterwards
// because the environment is shared by the whole test process.
TEST_F(LinuxFileFactsTest, WindowsDirectoryIsWindirOrTheSystemWallpaperFolder) {
  const char* saved = std::getenv("WINDIR");
  const std::string savedValue = saved ? saved : "";
  setenv("WINDIR", "/srv/pictures", 1);
  EXPECT_EQ(Facts->WindowsDirectory(), "/srv/pictures");
  unsetenv("WINDIR");
  EXPECT_EQ(Facts->WindowsDirectory(), "/usr/share/backgrounds");
  if (saved)
    setenv("WINDIR", savedValue.c_str(), 1);
}

// Only '/' separates, and case is kept: ':' and '\' are plain name characters, so in
// "/home/a:b\c.bmp" the name starts at 6, just past the second slash. "/" gives 1, an empty name.
TEST(LinuxPathRules, PathsKeepTheirCaseAndNamesFollowTheLastSlash) {
  const auto rules = NativePathRules();
  EXPECT_EQ(rules->Separator(), '/');
  EXPECT_EQ(rules->CaseRuled("/Home/Bilder/Wolken.BMP"), "/Home/Bilder/Wolken.BMP");
  EXPECT_EQ(rules->NameStart("/home/a:b\\c.bmp"), 6u);
  EXPECT_EQ(rules->NameStart("c.bmp"), 0u);
  EXPECT_EQ(rules->NameStart("/"), 1u);
}

// Only a leading '/' makes a path absolute, "//srv" included. "~" is not expanded, and
// "C:\WINDOWS" is just a relative name.
TEST(LinuxPathRules, OnlyAPathFromTheRootIsAbsolute) {
  const auto rules = NativePathRules();
  for (const auto& [path, absolute] : std::vector<std::pair<std::string, bool>>{
           {"/", true}, {"/home/anna/Bilder", true}, {"//srv", true}, {"", false}, {"pics", false},
           {"./pics", false}, {"../pics", false}, {"~/Bilder", false}, {"C:\\WINDOWS", false}})
    EXPECT_EQ(rules->IsAbsolute(path), absolute) << path;
}

} // namespace
} // namespace valtura
