#pragma once
// The auto program from end to end: the real Valtrun against the user's store (a temporary hive on
// Linux, the registry under Wine), with its pictures in a temporary folder.

#include "PathRules.h"
#include "Process.h"
#include "Store.h"
#include "TestEnv.h"
#include "UserStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace valtura::test {

inline constexpr const char* SequenceKey = "Software\\Orvik\\Valtura\\SlideBmps";
inline constexpr const char* SettingsKey = "Software\\Orvik\\Valtura\\Settings";
inline constexpr const char* DesktopKey = "Control Panel\\desktop";
inline constexpr const char* DesktopValues[] = {"Wallpaper", "TileWallpaper", "WallpaperStyle"};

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
    if (Folding)
      for (char& c : path)
        if (c >= 'A' && c <= 'Z')
          c = static_cast<char>(c - 'A' + 'a');
    return path;
  }
  void SaveSequence(const std::vector<std::string>& pictures, const std::string& current, bool random = false) {
    TStore store(Store.Backend());
    ASSERT_TRUE(store.OpenKey(SequenceKey, true));
    for (std::size_t i = 0; i < pictures.size(); ++i)
      store.WriteString(std::to_string(i + 1), pictures[i]);
    ASSERT_TRUE(store.OpenKey(SettingsKey, true));
    store.WriteString("CurrentBitmap", current);
    store.WriteBool("RandomSequence", random);
  }
  void SetMode(int number, bool tile, bool zoom) {
    TStore store(Store.Backend());
    ASSERT_TRUE(store.OpenKey(SequenceKey, false));
    store.WriteBool(std::to_string(number) + "Tile", tile);
    store.WriteBool(std::to_string(number) + "Zoom", zoom);
  }
  void PresetDesktop() {
    TStore store(Store.Backend());
    ASSERT_TRUE(store.OpenKey(DesktopKey, false));
    for (const char* name : DesktopValues)
      store.WriteString(name, "before");
  }
  std::string Read(const char* key, const char* name) {
    TStore store(Store.Backend());
    return store.OpenKey(key, false) ? store.ReadString(name) : "<no key>";
  }
  bool KeyExists(const char* key) {
    TStore store(Store.Backend());
    return store.OpenKey(key, false);
  }
  TRunResult Run(const std::vector<std::string>& args) {
    return RunProgram(ProgramPath("Valtrun"), args, Store.Environment());
  }
};

} // namespace valtura::test
