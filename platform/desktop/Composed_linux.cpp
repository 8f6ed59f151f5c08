// Desktops that show one picture across all monitors ("spanned") get one picture made of the
// screens' pictures, each where its screen lies.

#include "platform/desktop/Backends.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace valtura {

namespace {

// A composed file's name is this prefix, a clock count and the suffix below; the clean-up removes
// only names with both ends, so other files in the folder stay.
constexpr std::string_view ComposedPrefix = "screens-";
constexpr std::string_view ComposedSuffix = ".bmp";

// Appends the low `bytes` bytes of `value`, least significant first: 0x0102 with 2 bytes gives
// 0x02 then 0x01.
void PutLittle(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A 24-bit bitmap, rows bottom-up padded to four bytes: what every desktop's loader reads.
bool WriteBitmap(const std::string& path, const TPicture& picture) {
  // Three bytes a pixel, rounded up to a multiple of four: a width of 5 gives (15 + 3) & ~3 = 16.
  const std::uint32_t stride = (static_cast<std::uint32_t>(picture.Width()) * 3 + 3) & ~3u;
  const std::uint32_t size = stride * static_cast<std::uint32_t>(picture.Height());
  // A 14-byte file header then a 40-byte information header, so the pixels start at 54; the
  // positive height marks rows stored bottom-up.
  std::string header = "BM";
  PutLittle(header, 54 + size, 4);
  PutLittle(header, 0, 4);
  PutLittle(header, 54, 4);
  PutLittle(header, 40, 4);
  PutLittle(header, static_cast<std::uint32_t>(picture.Width()), 4);
  PutLittle(header, static_cast<std::uint32_t>(picture.Height()), 4);
  PutLittle(header, 1, 2);
  PutLittle(header, 24, 2);
  PutLittle(header, 0, 4);
  PutLittle(header, size, 4);
  PutLittle(header, 2835, 4);
  PutLittle(header, 2835, 4);
  PutLittle(header, 0, 4); // colours used
  PutLittle(header, 0, 4); // colours important
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(header.data(), static_cast<std::streamsize>(header.size()));
  // One buffer serves every row; only its first Width * 3 bytes are overwritten, so the padding
  // stays zero.
  std::string row(stride, '\0');
  for (std::int32_t y = picture.Height() - 1; y >= 0; --y) {
    const std::uint32_t* from = picture.Pixels() + static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.Width());
    for (std::int32_t x = 0; x < picture.Width(); ++x) {
      // The pixel's lowest byte goes first, then bits 8 to 15, then 16 to 23, in the format's
      // blue, green, red order; the top byte is dropped.
      row[static_cast<std::size_t>(x) * 3] = static_cast<char>(from[x] & 0xFF);
      row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<char>((from[x] >> 8) & 0xFF);
      row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<char>((from[x] >> 16) & 0xFF);
    }
    file.write(row.data(), static_cast<std::streamsize>(row.size()));
  }
  // Closing flushes the last bytes, so a failed open, write or flush all show in the state tested
  // here.
  file.close();
  return static_cast<bool>(file);
}

} // namespace

std::string ScreensCacheFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache && cache[0] == '/')
    return std::string(cache) + "/valtura";
  const char* home = std::getenv("HOME");
  return home && home[0] == '/' ? std::string(home) + "/.cache/valtura" : std::string();
}

TResult<std::string> ComposeScreens(const std::vector<TScreenPicture>& pictures, const TPictureLoader& loader,
                                    const std::string& folder) {
  try {
    if (pictures.empty() || folder.empty())
      return TFailure("there is no picture to make, or no folder to keep it in");
    // The canvas bounds every screen: (0, 0) 1920x1080 and (1920, -200) 1280x1024 give a 3200x1280
    // canvas, the first screen painted at (0, 200).
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (const TScreenPicture& p : pictures) {
      left = std::min(left, p.Screen.X);
      top = std::min(top, p.Screen.Y);
      right = std::max(right, p.Screen.X + p.Screen.Width);
      bottom = std::max(bottom, p.Screen.Y + p.Screen.Height);
    }
    TPicture canvas(right - left, bottom - top); // black between the screens
    for (const TScreenPicture& p : pictures) {
      TOpenedPicture opened = loader(p.Path);
      if (!opened)
        return TFailure("\"" + p.Path + "\": " + opened.Message());
      if (const TResult<void> painted = PaintInto(canvas, p.Screen.X - left, p.Screen.Y - top, p.Screen.Width,
                                                  p.Screen.Height, *opened.Value(), p.Mode);
          !painted)
        return TFailure("\"" + p.Path + "\": " + painted.Message());
    }
    std::filesystem::create_directories(folder);
    const std::string name = std::string(ComposedPrefix) +
                             std::to_string(std::chrono::system_clock::now().time_since_epoch().count()) +
                             std::string(ComposedSuffix);
    const std::string path = folder + "/" + name;
    if (!WriteBitmap(path, canvas))
      return TFailure("cannot write \"" + path + "\"");
    // The pictures made before are no longer shown.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const std::string other = entry.path().filename().string();
      if (other != name && other.starts_with(ComposedPrefix) && other.ends_with(ComposedSuffix)) {
        std::error_code ignored;
        std::filesystem::remove(entry.path(), ignored);
      }
    }
    return path;
  } catch (const std::exception& e) {
    return TFailure(e.what());
  }
}

} // namespace valtura
