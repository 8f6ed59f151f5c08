/*
 * Writes a whole byte buffer to a file on Windows without ever leaving a half-written target: the
 * bytes go to a uniquely named file beside it, are flushed, and that file is then swapped into
 * place. Every failure sets `ec` from the last Windows error, and the side file is removed if it
 * was made. MakeFolders creates a folder path with its parents.
 */
#include "platform/FileWriter.h"

#include "text/Utf16.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>

namespace valtura {

namespace {

// Must run right after the failing call, before any other Windows call can overwrite the last
// error.
std::error_code LastError() { return {static_cast<int>(GetLastError()), std::system_category()}; }

} // namespace

// The content goes to a new file beside the target first; ReplaceFileW then puts it in place
// with the old file's attributes and security, so a failure leaves the old file as it was.
TWriteResult WriteWholeFile(std::string_view utf8Path, std::span<const std::uint8_t> bytes, std::error_code& ec) {
  ec.clear();
  const std::u16string target16 = Utf8ToUtf16(utf8Path);
  const std::wstring target(target16.begin(), target16.end());
  const DWORD attributes = GetFileAttributesW(target.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  // Directories and devices are refused before any side file is made.
  if (exists && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0)
    return TWriteResult::NotRegularFile;
  std::random_device random;
  std::wstring temp;
  HANDLE file = INVALID_HANDLE_VALUE;
  // Up to 100 random names are tried; only a name clash (ERROR_FILE_EXISTS from CREATE_NEW) moves
  // on to the next one.
  for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
    temp = target + L".tmp-" + std::to_wstring(random()) + std::to_wstring(random());
    file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
      break;
  }
  if (file == INVALID_HANDLE_VALUE) {
    ec = LastError();
    return TWriteResult::Failed;
  }
  bool ok = true;
  std::size_t done = 0;
  while (ok && done < bytes.size()) {
    DWORD written = 0;
    // The length of a WriteFile call is a DWORD, so each call takes at most 1 GiB; 3 GiB takes
    // three calls.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    // A write of zero bytes counts as a failure, so the loop cannot spin.
    ok = WriteFile(file, bytes.data() + done, chunk, &written, nullptr) && written > 0;
    done += written;
  }
  ok = ok && FlushFileBuffers(file);
  // The error is taken before CloseHandle can change it.
  if (!ok)
    ec = LastError();
  CloseHandle(file);
  if (ok) {
    ok = exists ? ReplaceFileW(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                : MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
    if (!ok)
      ec = LastError();
  }
  if (!ok)
    DeleteFileW(temp.c_str());
  return ok ? TWriteResult::Written : TWriteResult::Failed;
}

bool MakeFolders(std::string_view utf8Path, std::error_code& ec) {
  ec.clear();
  const std::filesystem::path path(Utf8ToUtf16(utf8Path));
  std::filesystem::create_directories(path, ec);
  // is_directory confirms the path is a folder, also when it already existed.
  return !ec && std::filesystem::is_directory(path, ec);
}

} // namespace valtura
