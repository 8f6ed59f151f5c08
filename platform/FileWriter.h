#pragma once
// Gives a file new content the way a user expects of "save over": the file stays the file it
// was (a link still points at it, its mode and owner stay), and a write that fails leaves the
// old content as it was.

#include <cstdint>
#include <span>
#include <string_view>
#include <system_error>

namespace valtura {

enum class TWriteResult {
  Written,
  NotRegularFile, // a folder, a device, a pipe or a socket: nothing was written
  Failed,         // see the error code; the old content is kept
};

// Writes `bytes` as the whole content of the file at `utf8Path`, following symbolic links to the
// file they name (which is made when it does not exist).
[[nodiscard]] TWriteResult WriteWholeFile(std::string_view utf8Path, std::span<const std::uint8_t> bytes,
                                          std::error_code& ec);

// Makes the folder at `utf8Path` and its missing parents (on Linux with mode 0700, as they hold
// the user's settings). True when it is a folder afterwards; false with `ec` set otherwise.
[[nodiscard]] bool MakeFolders(std::string_view utf8Path, std::error_code& ec);

} // namespace valtura
