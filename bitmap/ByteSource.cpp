#include "ByteSource.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string>

namespace valtura {

bool TMemorySource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
  if (offset > Bytes.size() || out.size() > Bytes.size() - offset)
    return false;
  std::copy_n(Bytes.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
  return true;
}

namespace {

// A path from UTF-8 text: the bytes unchanged where paths are byte strings, converted to wide
// characters where the system's paths are UTF-16. Text that is no valid UTF-8 cannot name a file
// there, and gives an empty path.
std::filesystem::path PathFromUtf8(std::string_view utf8Path) {
  try {
    const std::u8string text(reinterpret_cast<const char8_t*>(utf8Path.data()), utf8Path.size());
    return std::filesystem::path(text);
  } catch (const std::exception&) {
    return {};
  }
}

} // namespace

TFileSource::TFileSource(std::string_view utf8Path) {
  const std::filesystem::path path = PathFromUtf8(utf8Path);
  if (path.empty())
    return;
  // Unbuffered: every read the decoder makes is already as large as it needs, and a buffer
  // would only fill itself with bytes between the sampled rows.
  Stream.rdbuf()->pubsetbuf(nullptr, 0);
  Stream.open(path, std::ios::binary);
  if (!Stream)
    return;
  Stream.seekg(0, std::ios::end);
  const std::streamoff end = Stream.tellg();
  if (!Stream || end < 0)
    return;
  Size = static_cast<std::uint64_t>(end);
  Opened = true;
}

bool TFileSource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
  constexpr auto maxOffset = static_cast<std::uint64_t>(std::numeric_limits<std::streamoff>::max());
  if (!Opened || offset > Size || out.size() > Size - offset || offset > maxOffset)
    return false;
  Stream.clear();
  Stream.seekg(static_cast<std::streamoff>(offset));
  Stream.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return static_cast<std::uint64_t>(Stream.gcount()) == out.size();
}

} // namespace valtura
