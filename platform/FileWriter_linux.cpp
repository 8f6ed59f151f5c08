#include "platform/FileWriter.h"
#include "platform/WholeTransfer_linux.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace valtura {

namespace {

std::error_code Errno() { return {errno, std::generic_category()}; }

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  return TransferWhole(bytes.size(), [&](std::size_t done) {
    return pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
  });
}

// A new file beside `target`, with the mode a new file gets (the umask applies).
int CreateTemporary(const std::string& target, std::string& temp) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = target + ".tmp-" + std::to_string(random()) + std::to_string(random());
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST)
      return fd;
  }
  return -1;
}

// Writes the temporary file completely, then renames it over `target`: nobody ever sees a
// half-written file, and a failure leaves `target` untouched. `old` is the file replaced, whose
// owner and mode the new one takes; false in `ownerKept` when that cannot be done.
TWriteResult WriteBeside(const std::string& target, const struct stat* old, std::span<const std::uint8_t> bytes,
                         std::error_code& ec, bool& ownerKept) {
  ownerKept = true;
  std::string temp;
  const int fd = CreateTemporary(target, temp);
  if (fd < 0) {
    ec = Errno();
    return TWriteResult::Failed;
  }
  bool ok = true;
  if (old) {
    // The owner first: changing it clears the set-id bits that the mode then puts back.
    if ((old->st_uid != geteuid() || old->st_gid != getegid()) && fchown(fd, old->st_uid, old->st_gid) != 0) {
      ownerKept = false;
      ok = false;
    }
    if (ok && fchmod(fd, old->st_mode & 07777) != 0)
      ok = false;
  }
  if (ok)
    ok = WriteAll(fd, bytes) && fsync(fd) == 0;
  if (!ok && ownerKept)
    ec = Errno();
  if (close(fd) != 0 && ok) {
    ok = false;
    ec = Errno();
  }
  if (ok && rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    ec = Errno();
  }
  if (!ok)
    unlink(temp.c_str());
  return ok ? TWriteResult::Written : TWriteResult::Failed;
}

// Writes into the file itself, for a file that must stay the same file: one with further hard
// links, or one in a folder where no file can be made. The space is reserved first, so that a
// full disk fails before anything is overwritten.
TWriteResult WriteInPlace(const std::string& target, const struct stat& old, std::span<const std::uint8_t> bytes,
                          std::error_code& ec) {
  const int fd = open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    ec = Errno();
    return TWriteResult::Failed;
  }
  struct stat st {};
  TWriteResult result = TWriteResult::Written;
  if (fstat(fd, &st) != 0) {
    ec = Errno();
    result = TWriteResult::Failed;
  } else if (!S_ISREG(st.st_mode) || st.st_ino != old.st_ino || st.st_dev != old.st_dev) {
    result = TWriteResult::NotRegularFile; // replaced by something else meanwhile
  } else if (!bytes.empty() && (errno = posix_fallocate(fd, 0, static_cast<off_t>(bytes.size()))) != 0) {
    ec = Errno();
    if (ftruncate(fd, st.st_size) != 0) {
      // the size is what it was unless the reservation grew it; nothing more can be done
    }
    result = TWriteResult::Failed;
  } else if (!WriteAll(fd, bytes) || ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 || fsync(fd) != 0) {
    ec = Errno();
    result = TWriteResult::Failed;
  }
  if (close(fd) != 0 && result == TWriteResult::Written) {
    ec = Errno();
    result = TWriteResult::Failed;
  }
  return result;
}

bool MakeFoldersOf(const std::string& path, std::error_code& ec) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode))
      return true;
    ec = std::make_error_code(std::errc::not_a_directory);
    return false;
  }
  const std::size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeFoldersOf(path.substr(0, slash), ec))
    return false;
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    ec = Errno();
    return false;
  }
  return true;
}

} // namespace

bool MakeFolders(std::string_view utf8Path, std::error_code& ec) {
  ec.clear();
  return MakeFoldersOf(std::string(utf8Path), ec);
}

TWriteResult WriteWholeFile(std::string_view utf8Path, std::span<const std::uint8_t> bytes, std::error_code& ec) {
  ec.clear();
  std::string target(utf8Path);
  bool ownerKept = true;
  for (int links = 0;; ++links) {
    struct stat st {};
    if (lstat(target.c_str(), &st) != 0) {
      if (errno != ENOENT) {
        ec = Errno();
        return TWriteResult::Failed;
      }
      return WriteBeside(target, nullptr, bytes, ec, ownerKept);
    }
    if (S_ISLNK(st.st_mode)) {
      if (links == 40) {
        ec = std::make_error_code(std::errc::too_many_symbolic_link_levels);
        return TWriteResult::Failed;
      }
      std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
      const ssize_t n = readlink(target.c_str(), link.data(), link.size());
      if (n < 0 || static_cast<std::size_t>(n) >= link.size()) {
        ec = n < 0 ? Errno() : std::make_error_code(std::errc::filename_too_long);
        return TWriteResult::Failed;
      }
      link.resize(static_cast<std::size_t>(n));
      target = link.front() == '/' ? link : FolderOf(target) + "/" + link;
      continue;
    }
    if (!S_ISREG(st.st_mode))
      return TWriteResult::NotRegularFile;
    if (st.st_nlink > 1)
      return WriteInPlace(target, st, bytes, ec);
    const TWriteResult result = WriteBeside(target, &st, bytes, ec, ownerKept);
    // No file can be made in the folder, or the new one could not get the old one's owner.
    if (result == TWriteResult::Failed && (!ownerKept || ec == std::errc::permission_denied ||
                                           ec == std::errc::operation_not_permitted ||
                                           ec == std::errc::read_only_file_system)) {
      ec.clear();
      return WriteInPlace(target, st, bytes, ec);
    }
    return result;
  }
}

} // namespace valtura
