#include "platform/FileReader.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace valtura {

TFileReader::TFileReader(std::string_view utf8Path) {
  const std::string path(utf8Path);
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return;
  Handle = fd;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    return;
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
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = pread(static_cast<int>(Handle), out.data() + done, out.size() - done,
                            static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

} // namespace valtura
