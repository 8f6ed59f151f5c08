#pragma once
// What the picture catalogue needs to know about files: the bitmap search of a folder, existence,
// length, last-write day, full and universal paths, and the Windows directory. Paths are UTF-8.
// Nothing here throws: a fact that cannot be taken is reported as absent.

#include "text/CalendarDate.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace valtura {

struct TFoundFile {
  std::string Name;
  std::uint64_t Length = 0;
  // The local day of the last write; absent when the time cannot be expressed as one.
  std::optional<TCalendarDate> LastWrite;
  // Windows' system attribute; never set on Linux.
  bool System = false;
};

// What the load of a stored picture takes of its file.
struct TStoredFileFacts {
  // FileLength's: absent when the file cannot be opened for reading.
  std::optional<std::uint64_t> Length;
  std::optional<TCalendarDate> LastWrite;
};

class IFileFacts {
public:
  virtual ~IFileFacts() = default;
  // The files of `directory` that the search for "*.BMP" finds, in the order the platform returns
  // them; folders are left out. `directory` ends in the separator, or is empty for the current
  // folder. A folder that does not exist or cannot be read gives nothing.
  // Windows: FindFirstFileW, which also matches a file by its 8.3 short name. Linux: the regular
  // files (symbolic links to them too) whose names end in ".bmp" in any case, hidden ones included.
  virtual std::vector<TFoundFile> FindBitmaps(const std::string& directory) const = 0;
  // The files of `directory` whose names `wanted` accepts, in the order the platform returns them;
  // folders are left out, and on Linux what FindBitmaps leaves out. One pass over the folder for
  // every name, not a pattern per extension.
  virtual std::vector<TFoundFile> FindFiles(const std::string& directory, bool (*wanted)(std::string_view name)) const = 0;
  // True when `path` names an existing file that is not a folder.
  virtual bool FileExists(const std::string& path) const = 0;
  // The length in bytes, taken by opening the file for reading; absent when that fails.
  virtual std::optional<std::uint64_t> FileLength(const std::string& path) const = 0;
  // The local day of the file's last write; absent when there is no such file.
  virtual std::optional<TCalendarDate> LastWriteDate(const std::string& path) const = 0;
  // FileLength and LastWriteDate of a file for which FileExists holds, nullopt for any other
  // path. A platform where each of the three costs a trip to the system answers in fewer.
  virtual std::optional<TStoredFileFacts> StoredFileFacts(const std::string& path) const {
    if (!FileExists(path))
      return std::nullopt;
    return TStoredFileFacts{FileLength(path), LastWriteDate(path)};
  }
  // The path made absolute against the current folder, with "." and ".." resolved. A closing
  // separator is kept. An empty path is the current folder.
  virtual std::string FullPath(const std::string& path) const = 0;
  // Windows: the network form of a path on a connected network drive (\\server\share\...), the
  // path unchanged where there is none. Linux: the path unchanged.
  virtual std::string UniversalName(const std::string& path) const = 0;
  // Windows: GetWindowsDirectoryW. Linux: $WINDIR when set and not empty, else
  // /usr/share/backgrounds.
  virtual std::string WindowsDirectory() const = 0;
};

std::unique_ptr<IFileFacts> NativeFileFacts();

} // namespace valtura
