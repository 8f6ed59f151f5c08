/*
 * Implements TFileReader on Windows. The file is opened shared for read, write and delete, so
 * others can still change it. Non-disk handles are refused, the size is recorded, and ReadAt
 * serves positioned ReadFile calls.
 */
#include "platform/FileReader.h"

#include "text/Utf16.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace valtura {

TFileReader::TFileReader(std::string_view utf8Path) {
  const std::u16string wide = Utf8ToUtf16(utf8Path);
  const HANDLE file = CreateFileW(reinterpret_cast<const wchar_t*>(wide.c_str()), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_RANDOM_ACCESS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    Error = {static_cast<int>(GetLastError()), std::system_category()};
    return;
  }
  // The handle is stored before the checks, so the destructor closes it even when the file is
  // refused.
  Handle = reinterpret_cast<std::intptr_t>(file);
  // A pipe, a console or another device is no file to read pictures from.
  if (GetFileType(file) != FILE_TYPE_DISK) {
    Error = TFileError::NotRegularFile;
    return;
  }
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size) || size.QuadPart < 0) {
    Error = {static_cast<int>(GetLastError()), std::system_category()};
    return;
  }
  Size = static_cast<std::uint64_t>(size.QuadPart);
  Opened = true;
}

TFileReader::~TFileReader() {
  // -1 is the unset mark, which is also the value of INVALID_HANDLE_VALUE; a failed open never
  // stores it.
  if (Handle != -1)
    CloseHandle(reinterpret_cast<HANDLE>(Handle));
}

bool TFileReader::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
  // offset is checked first, so Size - offset cannot wrap around.
  if (!Opened || offset > Size || out.size() > Size - offset)
    return false;
  std::size_t done = 0;
  while (done < out.size()) {
    // An OVERLAPPED with the offset makes the read positioned, so no seek is needed first.
    OVERLAPPED at{};
    const std::uint64_t position = offset + done;
    at.Offset = static_cast<DWORD>(position);
    at.OffsetHigh = static_cast<DWORD>(position >> 32);
    // Each read asks for at most 1 GiB, which fits the DWORD count.
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(out.size() - done, 1u << 30));
    DWORD got = 0;
    // got == 0 means the file ended before the span was filled (it shrank after opening), so the
    // read fails instead of looping.
    if (!ReadFile(reinterpret_cast<HANDLE>(Handle), out.data() + done, want, &got, &at) || got == 0)
      return false;
    done += got;
  }
  return true;
}

} // namespace valtura
