// The real programs on a real X server with two monitors: `Valtrun -now` in each mode, and the
// log-on step after a deferred switch, started from a folder whose name has blanks.

#include "logon/Autostart.h"
#include "store/Layout.h"
#include "store/Sequence.h"
#include "store/Store.h"
#include "tests/picture/PictureFixtures.h"
#include "tests/support/Process.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UserStore.h"
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <sys/stat.h>

namespace valtura {
namespace {

namespace fs = std::filesystem;
using test::TMonitorRect;

using layout::RunKey;
using layout::SequenceKey;
using layout::SettingsKey;
const std::vector<TMonitorRect> Monitors{{0, 0, 600, 400}, {600, 50, 424, 300}};

class DesktopEndToEnd : public ::testing::Test {
protected:
  static void SetUpTestSuite() { Server = new test::TXvfb(1024, 400, Monitors); }
  static void TearDownTestSuite() {
    delete Server;
    Server = nullptr;
  }
  void SetUp() override {
    ASSERT_FALSE(Server->Display().empty()) << Server->Error();
    Environment = Store.Environment();
    // An X11 session without a desktop of its own: the picture goes on the root window.
    Environment.insert(Environment.end(), {{"DISPLAY", Server->Display()},
                                           {"XDG_CURRENT_DESKTOP", ""},
                                           {"WAYLAND_DISPLAY", ""}});
  }

  // A picture file in a folder whose name needs quoting everywhere.
  std::string Picture(const std::string& name, const TPixelImage& picture) {
    const fs::path folder = fs::path(Folder.Path()) / "Bilder mit Leerzeichen";
    fs::create_directories(folder);
    const std::string path = (folder / name).string();
    test::WriteBitmap24(path, picture);
    return path;
  }
  void SaveSequence(const std::vector<std::string>& pictures, const std::vector<TPictureMode>& modes) {
    std::vector<TStoredPicture> sequence;
    for (std::size_t i = 0; i < pictures.size(); ++i)
      sequence.push_back({pictures[i], modes[i]});
    TStoreKey key = test::MustOpen(Store.Backend(), SequenceKey);
    ASSERT_FALSE(WriteSequence(key, sequence));
    test::MustOpen(Store.Backend(), SettingsKey).WriteString(layout::CurrentBitmapValue, "");
  }
  std::string ConfigHome() const {
    for (const auto& [name, value] : Store.Environment())
      if (name == "XDG_CONFIG_HOME")
        return value;
    return {};
  }

  static test::TXvfb* Server;
  test::TUserStoreSandbox Store;
  test::TTempDir Folder;
  test::TEnvironment Environment;
};

test::TXvfb* DesktopEndToEnd::Server = nullptr;

TEST_F(DesktopEndToEnd, ValtrunNowShowsEachModeOnEveryMonitor) {
  const TPixelImage tiled = test::PatternPicture(61, 37);
  const TPixelImage centred = test::PatternPicture(250, 333);
  const TPixelImage stretched = test::PatternPicture(97, 55);
  const TPixelImage fitted = test::PatternPicture(120, 41);
  const TPixelImage filled = test::PatternPicture(90, 130);
  // The fitted picture says tiled as well: fit wins, as on Windows.
  SaveSequence({Picture("tiled 'one' $x.bmp", tiled), Picture("centred #2 100%.bmp", centred),
                Picture("-stretched é.bmp", stretched), Picture("fit.bmp", fitted), Picture("fill.bmp", filled)},
               {{true, TZoom::Off}, {false, TZoom::Off}, {false, TZoom::Stretched}, {true, TZoom::Fit},
                {std::nullopt, TZoom::Fill}});
  const struct {
    const TPixelImage* Picture;
    TWallpaperMode Mode;
  } runs[] = {{&tiled, TWallpaperMode::Tiled},         {&centred, TWallpaperMode::Centred},
              {&stretched, TWallpaperMode::Stretched}, {&fitted, TWallpaperMode::Fit},
              {&filled, TWallpaperMode::Fill}};
  for (const auto& run : runs) {
    const test::TRunResult result = test::RunProgram(test::ProgramPath("Valtrun"), {"-now"}, Environment);
    ASSERT_EQ(result.ExitCode, 0) << result.Errors;
    EXPECT_EQ(test::RootMismatch(Server->Display(), *run.Picture, run.Mode, Monitors), "")
        << "mode " << static_cast<int>(run.Mode);
  }
}

// A JPEG shows as the reference decoder decodes it: centred pixel for pixel, stretched as the tent
// filter scales that decode (the screen needs no smaller decode of this small picture).
TEST_F(DesktopEndToEnd, ValtrunNowShowsAJpegAsTheReferenceDecoderDecodesIt) {
  const fs::path folder = fs::path(Folder.Path()) / "Bilder mit Leerzeichen";
  fs::create_directories(folder);
  const std::string path = (folder / "Szene.JPG").string();
  fs::copy_file(test::PictureFixture("scene.jpg"), path);
  const TPixelImage reference = test::ReadPnm(test::PictureFixture("scene-jpg.ppm"));
  SaveSequence({path, path}, {{false, TZoom::Off}, {false, TZoom::Stretched}});
  for (const TWallpaperMode mode : {TWallpaperMode::Centred, TWallpaperMode::Stretched}) {
    const test::TRunResult result = test::RunProgram(test::ProgramPath("Valtrun"), {"-now"}, Environment);
    ASSERT_EQ(result.ExitCode, 0) << result.Errors;
    EXPECT_EQ(test::RootMismatch(Server->Display(), reference, mode, Monitors), "") << static_cast<int>(mode);
  }
}

TEST_F(DesktopEndToEnd, LogonShowsTheStoredPictureAndStartsTheRunCommands) {
  // The programs in a folder with blanks, as an installation under a folder like that would be.
  const fs::path programs = fs::path(Folder.Path()) / "My Programs";
  fs::create_directories(programs);
  for (const char* name : {"Valtrun", "valtura-logon", "valtura-watch"}) {
    fs::copy_file(test::ProgramPath(name), programs / name);
    fs::permissions(programs / name, fs::perms::owner_all);
  }
  const TPixelImage picture = test::PatternPicture(45, 29);
  SaveSequence({Picture("log-on.bmp", picture)}, {{true, TZoom::Off}});
  const std::string mark = Folder.Path() + "/mark file";
  {
    TStoreKey run = test::MustOpen(Store.Backend(), RunKey, false);
    run.WriteString("Gone", "/no/such/program --flag");
    run.WriteString("Mark", "touch \"" + mark + "\"");
  }

  // The deferred switch, as at the end of a session: the picture waits for the next log-on.
  const test::TRunResult switched = test::RunProgram((programs / "Valtrun").string(), {}, Environment);
  ASSERT_EQ(switched.ExitCode, 0) << switched.Errors;
  std::ifstream entryFile(ConfigHome() + "/autostart/valtura-logon.desktop");
  const std::string entry{std::istreambuf_iterator<char>(entryFile), std::istreambuf_iterator<char>()};
  EXPECT_NE(entry.find("\nExec=\"" + (programs / "valtura-logon").string() + "\"\n"), std::string::npos) << entry;
  EXPECT_FALSE(fs::exists(mark));

  const test::TRunResult logon = test::RunProgram((programs / "valtura-logon").string(), {}, Environment);
  ASSERT_EQ(logon.ExitCode, 0) << logon.Errors;
  EXPECT_EQ(test::RootMismatch(Server->Display(), picture, TWallpaperMode::Tiled, Monitors), "");
  // Started, not waited for.
  for (int i = 0; i < 200 && !fs::exists(mark); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(fs::exists(mark));
}

// A file of `bytes`, in the picture folder.
std::string WriteFile(const std::string& folder, const std::string& name, const std::vector<std::uint8_t>& bytes) {
  const std::string path = folder + "/" + name;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  return path;
}

// The headers of a bitmap file of width x height and `bitCount`, with `paletteSize` entries of
// `palette` (0xRRGGBB), before `pixelBytes` bytes of pixels.
std::vector<std::uint8_t> BitmapHeaders(std::int32_t width, std::int32_t height, std::uint16_t bitCount,
                                        std::uint32_t compression, const std::vector<std::uint32_t>& palette,
                                        std::uint64_t pixelBytes) {
  std::vector<std::uint8_t> bytes;
  const auto put = [&](std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i)
      bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  };
  const std::uint32_t offset = 54 + 4 * static_cast<std::uint32_t>(palette.size());
  bytes = {'B', 'M'};
  put(offset + pixelBytes, 4);
  put(0, 4);
  put(offset, 4);
  put(40, 4);
  put(static_cast<std::uint32_t>(width), 4);
  put(static_cast<std::uint32_t>(height), 4);
  put(1, 2);
  put(bitCount, 2);
  put(compression, 4);
  put(pixelBytes, 4);
  put(0, 16);
  for (const std::uint32_t colour : palette)
    put(colour, 4);
  return bytes;
}

TEST_F(DesktopEndToEnd, ValtrunNowSaysWhyNothingWasShownAndExitsWith1) {
  const std::string folder = Folder.Path();
  const std::string fifo = folder + "/fifo.bmp";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // 56 bytes that claim 16384 x 16384 run-length pixels and end the picture at once.
  std::vector<std::uint8_t> claim = BitmapHeaders(16384, 16384, 8, 1, {}, 2);
  claim.insert(claim.end(), {0, 1});
  ASSERT_EQ(claim.size(), 56u);
  // A stream that ends in its first row: found only while the picture is drawn.
  std::vector<std::uint8_t> cut = BitmapHeaders(4, 2, 8, 1, {0xFF0000}, 4);
  cut.insert(cut.end(), {4, 0, 2, 0});
  const std::string good = Picture("good.bmp", test::PatternPicture(8, 8));
  const struct {
    const char* Name;
    std::string Picture;
    test::TEnvironment Session;
    std::string Reason;
  } cases[] = {
      {"a FIFO, which would keep a reader waiting", fifo, {}, "not a regular file"},
      {"no bitmap", WriteFile(folder, "text.bmp", {'h', 'e', 'l', 'l', 'o'}), {}, "not a bitmap file"},
      {"a header that claims more than its stream holds", WriteFile(folder, "claim.bmp", claim), {},
       "the run-length stream is far too short for the picture's size"},
      {"a stream that is cut short", WriteFile(folder, "cut.bmp", cut), {}, "the file ends before its pixels do"},
      // A compositor of no known desktop draws its background through swaybg, which is not there.
      {"a Wayland session of another desktop without swaybg", good,
       {{"WAYLAND_DISPLAY", "wayland-9"}, {"XDG_CURRENT_DESKTOP", "Elsewhere"}, {"PATH", folder}},
       "this Wayland compositor draws no background of its own: install swaybg (Debian package swaybg) to show the "
       "picture"},
  };
  // Something shown before, which must stay.
  SaveSequence({good}, {{true, TZoom::Off}});
  ASSERT_EQ(test::RunProgram(test::ProgramPath("Valtrun"), {"-now"}, Environment).ExitCode, 0);
  const unsigned long before = test::RootPixmapProperty(Server->Display(), "_XROOTPMAP_ID");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    SaveSequence({c.Picture}, {{false, TZoom::Off}});
    test::TEnvironment environment = Environment;
    environment.insert(environment.end(), c.Session.begin(), c.Session.end());
    const test::TRunResult result = test::RunProgram(test::ProgramPath("Valtrun"), {"-now"}, environment);
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Errors, "Valtrun: cannot show \"" + c.Picture + "\" on the desktop: " + c.Reason + "\n");
    // Stored as the switch stores it, so the next run moves on.
    EXPECT_EQ(test::MustOpen(Store.Backend(), SettingsKey, false).ReadString("CurrentBitmap"), c.Picture);
    EXPECT_EQ(test::MustOpen(Store.Backend(), layout::DesktopKey, false).ReadString("Wallpaper"), c.Picture);
    EXPECT_EQ(test::RootPixmapProperty(Server->Display(), "_XROOTPMAP_ID"), before);
  }
}

TEST_F(DesktopEndToEnd, LogonWithAFifoAsTheWallpaperStillStartsTheRunCommands) {
  const std::string fifo = Folder.Path() + "/fifo.bmp";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string mark = Folder.Path() + "/mark";
  test::MustOpen(Store.Backend(), layout::DesktopKey, false).WriteString("Wallpaper", fifo);
  test::MustOpen(Store.Backend(), RunKey, false).WriteString("Mark", "touch \"" + mark + "\"");
  const test::TRunResult logon = test::RunProgram(test::ProgramPath("valtura-logon"), {}, Environment);
  EXPECT_EQ(logon.ExitCode, 1);
  EXPECT_EQ(logon.Errors, "valtura-logon: cannot show \"" + fifo + "\" on the desktop: not a regular file\n");
  for (int i = 0; i < 200 && !fs::exists(mark); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(fs::exists(mark));
}

TEST_F(DesktopEndToEnd, AHugePictureIsShownWithMemoryForTheScreenOnly) {
  // 16384 x 16384 pixels of one bit: 32 MiB of file, 1 GiB once decoded whole. Under an address
  // space of 256 MiB only a drawing that decodes what the monitors show can succeed.
  constexpr std::int32_t Side = 16384;
  constexpr std::uint32_t Stride = Side / 8;
  const std::vector<std::uint32_t> palette{0x2060A0, 0xF0C010};
  const auto bit = [](std::int32_t x, std::int32_t y) { return ((x >> 3) + (y >> 2)) & 1; };
  const std::string path = Folder.Path() + "/huge.bmp";
  {
    std::ofstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> headers = BitmapHeaders(Side, -Side, 1, 0, palette, std::uint64_t{Stride} * Side);
    file.write(reinterpret_cast<const char*>(headers.data()), static_cast<std::streamsize>(headers.size()));
    std::vector<char> row(Stride);
    for (std::int32_t y = 0; y < Side; ++y) {
      for (std::uint32_t b = 0; b < Stride; ++b)
        row[b] = static_cast<char>(bit(static_cast<std::int32_t>(b) * 8, y) ? 0xFF : 0x00);
      file.write(row.data(), Stride);
    }
    ASSERT_TRUE(file.good());
  }
  SaveSequence({path}, {{true, TZoom::Off}});
  const test::TRunResult result = test::RunProgram(
      "/usr/bin/prlimit", {"--as=268435456", "--", test::ProgramPath("Valtrun"), "-now"}, Environment);
  ASSERT_EQ(result.ExitCode, 0) << result.Errors;
  // Tiled, each monitor shows the top-left corner of the picture.
  TPixelImage corner = MakeFilledImage(1024, 400, 0);
  for (std::int32_t y = 0; y < corner.Height; ++y)
    for (std::int32_t x = 0; x < corner.Width; ++x)
      corner.Row(y)[x] = 0xFF000000u | palette[static_cast<std::size_t>(bit(x, y))];
  EXPECT_EQ(test::RootMismatch(Server->Display(), corner, TWallpaperMode::Tiled, Monitors), "");
}

TEST_F(DesktopEndToEnd, LogonForAUserWithoutAHiveDoesNothing) {
  test::TTempDir home;
  const test::TRunResult logon =
      test::RunProgram(test::ProgramPath("valtura-logon"), {}, {{"XDG_CONFIG_HOME", home.Path()}});
  EXPECT_EQ(logon.ExitCode, 0) << logon.Errors;
  EXPECT_TRUE(fs::is_empty(home.Path()));
}

} // namespace
} // namespace valtura
