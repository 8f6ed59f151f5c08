/*
 * Answers file questions on Linux through POSIX calls. A folder scan filters names with the
 * caller's predicate, then confirms each regular file with fstatat, following links. Existence and
 * last-write day come from stat, length from a non-blocking open, and full paths from
 * std::filesystem. Days are local, taken from the modification seconds. Each failure gives an
 * empty or absent answer instead of an error.
 */
#include "platform/FileFacts.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace valtura {

namespace {

// Closes the folder when the scan ends, early returns included.
struct TDirCloser {
  void operator()(DIR* dir) const noexcept { closedir(dir); }
};

// Closes only a non-negative descriptor, so a failed open (-1) is never closed; copying is deleted
// so that no descriptor is closed twice.
class TFd {
public:
  explicit TFd(int fd) : Fd(fd) {}
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  ~TFd() {
    if (Fd >= 0)
      close(Fd);
  }
  int Get() const { return Fd; }

private:
  int Fd;
};

// localtime_r keeps its result in `local`, not in shared storage. Years count from 1900 and months
// from 0, hence the shifts.
std::optional<TCalendarDate> LocalDay(time_t time) {
  tm local{};
  if (!localtime_r(&time, &local))
    return std::nullopt;
  return TCalendarDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

bool HasBitmapExtension(std::string_view name) {
  // Compares the last four characters ignoring case: "A.BMP" and "x.Bmp" match, as does ".bmp"
  // alone; "bmp" does not.
  return name.size() >= 4 && strncasecmp(name.data() + name.size() - 4, ".bmp", 4) == 0;
}

class TLinuxFileFacts : public IFileFacts {
public:
  std::vector<TFoundFile> FindBitmaps(const std::string& directory) const override {
    return FindFiles(directory, HasBitmapExtension);
  }

  std::vector<TFoundFile> FindFiles(const std::string& directory, bool (*wanted)(std::string_view name)) const override {
    std::vector<TFoundFile> found;
    std::unique_ptr<DIR, TDirCloser> dir(opendir(directory.empty() ? "." : directory.c_str()));
    if (!dir)
      return found;
    const int dirFd = dirfd(dir.get());
    // Entries come in the folder's own order; "." and ".." pass only if `wanted` accepts them, and
    // then fail the regular-file check.
    while (const dirent* item = readdir(dir.get())) {
      if (!wanted(item->d_name))
        continue;
      // A link counts when it leads to a regular file; a dangling one is no file.
      if (item->d_type != DT_REG && item->d_type != DT_LNK && item->d_type != DT_UNKNOWN)
        continue;
      struct stat facts {};
      // Flags 0 follow links, relative to the open folder; a dangling link fails here.
      if (fstatat(dirFd, item->d_name, &facts, 0) != 0 || !S_ISREG(facts.st_mode))
        continue;
      found.push_back({item->d_name, static_cast<std::uint64_t>(facts.st_size), LocalDay(facts.st_mtim.tv_sec), false});
    }
    return found;
  }

  bool FileExists(const std::string& path) const override {
    struct stat facts {};
    // Only folders are excluded, so a device or FIFO counts as existing.
    return !path.empty() && stat(path.c_str(), &facts) == 0 && !S_ISDIR(facts.st_mode);
  }

  std::optional<std::uint64_t> FileLength(const std::string& path) const override {
    // Not blocking: a stored path may name a FIFO.
    TFd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat facts {};
    // A failed open leaves -1 in fd, which is caught here before fstat.
    if (fd.Get() < 0 || fstat(fd.Get(), &facts) != 0 || facts.st_size < 0)
      return std::nullopt;
    return static_cast<std::uint64_t>(facts.st_size);
  }

  std::optional<TCalendarDate> LastWriteDate(const std::string& path) const override {
    struct stat facts {};
    if (path.empty() || stat(path.c_str(), &facts) != 0)
      return std::nullopt;
    return LocalDay(facts.st_mtim.tv_sec);
  }

  std::string FullPath(const std::string& path) const override {
    std::error_code ec;
    // An empty path becomes "."; if absolute fails, the path is returned unchanged.
    const std::filesystem::path absolute = std::filesystem::absolute(path.empty() ? "." : path, ec);
    if (ec)
      return path;
    std::string full = absolute.lexically_normal().string();
    // "dir/." normalises to "dir/": a folder named without a closing "/" keeps none.
    if (full.size() > 1 && full.back() == '/' && !path.empty() && path.back() != '/')
      full.pop_back();
    // An empty path went in as ".", whose normal form ends in "/"; that "/" is trimmed too.
    if (path.empty() && full.size() > 1 && full.back() == '/')
      full.pop_back();
    return full;
  }

  std::string UniversalName(const std::string& path) const override { return path; }

  std::string WindowsDirectory() const override {
    const char* windir = std::getenv("WINDIR");
    // An empty WINDIR counts as unset.
    return windir && *windir ? windir : "/usr/share/backgrounds";
  }
};

} // namespace

std::unique_ptr<IFileFacts> NativeFileFacts() { return std::make_unique<TLinuxFileFacts>(); }

} // namespace valtura
