#pragma once
// The auto program from end to end: the real Valtrun against the user's store (a temporary hive on
// Linux, the registry under Wine), with its pictures in a temporary folder.

#include "platform/PathRules.h"
#include "store/Layout.h"
#include "store/Sequence.h"
#include "store/Store.h"
#include "tests/support/Process.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UserStore.h"
#include "text/Ascii.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace valtura::test {

using layout::DesktopKey;
using layout::SequenceKey;
using layout::SettingsKey;
inline constexpr const char* DesktopValues[] = {layout::WallpaperValue, layout::TileWallpaperValue,
                                                layout::WallpaperStyleValue};

inline std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// A 1x1 bitmap, so that a desktop that loads the picture finds a real one.
inline void WriteBitmap(const std::filesystem::path& path) {
  static const unsigned char bitmap[] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1,
                                         0,   0,   0,  1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                         0,   0,   0,  0, 0, 0,  0, 0, 0x20, 0x40, 0x80, 0};
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bitmap), sizeof bitmap);
}

class ValtrunTest : public ::testing::Test {
protected:
  TUserStoreSandbox Store;
  TTempDir Folder;
  // Windows keeps paths lower-cased; Linux keeps them as they are.
  const bool Folding = NativePathRules()->CaseRuled("A") == "a";

  // What an immediate switch to `picture` reports: nothing on Windows, where the system shows it;
  // on Linux the sandbox has no display, so there is no desktop to show it on, which is an error.
  std::string NowReport(const std::string& picture) const {
    if (NativePathRules()->Separator() != '/')
      return "";
    return "Valtrun: cannot show \"" + picture +
           "\" on the desktop: no way is known to reach the desktop of this session (XDG_CURRENT_DESKTOP \"\", "
           "WAYLAND_DISPLAY \"\", DISPLAY \"\")\n";
  }
  // The path of `name` in the picture folder; the picture is made unless `make` is false.
  std::string Picture(const std::filesystem::path& name, bool make = true) {
    const std::filesystem::path path = std::filesystem::path(Folder.Path()) / name;
    if (make) {
      std::filesystem::create_directories(path.parent_path());
      WriteBitmap(path);
    }
    return Utf8(path);
  }
  // The path as the switch stores it (these tests use ASCII folders, lowered letter by letter).
  std::string Stored(std::string path) const {
    return Folding ? AsciiLower(path) : path;
  }
  void SaveSequence(const std::vector<std::string>& pictures, const std::string& current, bool random = false) {
    std::vector<TStoredPicture> sequence;
    for (const std::string& picture : pictures)
      sequence.push_back({picture, {}});
    TStoreKey key = MustOpen(Store.Backend(), SequenceKey);
    ASSERT_FALSE(WriteSequence(key, sequence));
    TStoreKey settings = MustOpen(Store.Backend(), SettingsKey);
    settings.WriteString(layout::CurrentBitmapValue, current);
    settings.WriteBool(layout::RandomSequenceValue, random);
  }
  void SetMode(int number, bool tile, bool zoom) {
    TStoreKey key = MustOpen(Store.Backend(), SequenceKey, false);
    key.WriteBool(layout::TileValue(number), tile);
    key.WriteBool(layout::ZoomValue(number), zoom);
  }
  void PresetDesktop() {
    TStoreKey key = MustOpen(Store.Backend(), DesktopKey, false);
    for (const char* name : DesktopValues)
      key.WriteString(name, "before");
  }
  std::string Read(const char* key, const char* name) {
    const std::optional<TStoreKey> opened = TStore(Store.Backend()).OpenKey(key, false);
    return opened ? opened->ReadString(name) : "<no key>";
  }
  bool KeyExists(const char* key) {
    return TStore(Store.Backend()).OpenKey(key, false).has_value();
  }
  TRunResult Run(const std::vector<std::string>& args) {
    return RunProgram(ProgramPath("Valtrun"), args, Store.Environment());
  }
};

} // namespace valtura::test
