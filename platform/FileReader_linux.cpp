#include "platform/FileReader.h"
#include "platform/WholeTransfer_linux.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace valtura {

TFileReader::TFileReader(std::string_view utf8Path) {
  const std::string path(utf8Path);
  // Looked at before it is opened: opening a device can have effects of its own.
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    Error = {errno, std::generic_category()};
    return;
  }
  if (!S_ISREG(st.st_mode)) {
    Error = TFileError::NotRegularFile;
    return;
  }
  // Not blocking, and checked again on what was opened: the name may have been replaced by a
  // FIFO meanwhile, whose open would wait for a writer for good.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    Error = {errno, std::generic_category()};
    return;
  }
  Handle = fd;
  if (fstat(fd, &st) != 0) {
    Error = {errno, std::generic_category()};
    return;
  }
  if (!S_ISREG(st.st_mode)) {
    Error = TFileError::NotRegularFile;
    return;
  }
  // Reads of a regular file wait for their data as usual.
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    Error = {errno, std::generic_category()};
    return;
  }
  Size = static_cast<std::uint64_t>(st.st_size);
  Opened = true;
}

TFileReader::~TFileReader() {
  if (Handle >= 0)
    close(static_cast<int>(Handle));
}

bool TFileReader::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
  if (!Opened || offset > Size || out.size() > Size - offset)
    return false;
  return TransferWhole(out.size(), [&](std::size_t done) {
    return pread(static_cast<int>(Handle), out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
  });
}

} // namespace valtura
