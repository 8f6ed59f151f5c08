#include "regtool/RegFileReader.h"
#include "regtool/RegSession.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <ostream>

namespace valtura::regtool {

namespace {

// A .reg file is text a person or a program wrote for a handful of keys; anything larger is not
// one, and endless input (a device, a pipe that never ends) must not take all memory.
constexpr std::size_t MaxImportBytes = 64u << 20;

enum class TReadResult { Read, Unreadable, TooLarge };

// The system's reason for the failed open or read just made; the streams keep none of their own.
std::error_code LastFileError() {
  const int code = errno;
  return code != 0 ? std::error_code(code, std::generic_category()) : std::make_error_code(std::errc::io_error);
}

// Reads at most MaxImportBytes; a file (or stream) that holds more is not read further. `reason`
// says why an unreadable file was not read.
TReadResult ReadWholeFile(const std::string& file, std::vector<std::uint8_t>& bytes, std::error_code& reason) {
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) {
    reason = std::make_error_code(std::errc::is_a_directory);
    return TReadResult::Unreadable;
  }
  errno = 0;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    reason = LastFileError();
    return TReadResult::Unreadable;
  }
  bytes.clear();
  std::size_t size = 0;
  errno = 0;
  while (in && size <= MaxImportBytes) {
    bytes.resize(std::min<std::size_t>(size + (1u << 20), MaxImportBytes + 1));
    in.read(reinterpret_cast<char*>(bytes.data() + size), static_cast<std::streamsize>(bytes.size() - size));
    size += static_cast<std::size_t>(in.gcount());
  }
  bytes.resize(size);
  if (in.bad()) {
    reason = LastFileError();
    return TReadResult::Unreadable;
  }
  return size > MaxImportBytes ? TReadResult::TooLarge : TReadResult::Read;
}

} // namespace

int Import(TRegSession& session) {
  const TRegCommand& cmd = session.Cmd;
  std::ostream& err = session.Io.Err;
  std::vector<std::uint8_t> bytes;
  std::error_code reason;
  switch (ReadWholeFile(cmd.File, bytes, reason)) {
  case TReadResult::Read:
    break;
  case TReadResult::Unreadable:
    return session.FileFailed(cmd.File, reason);
  case TReadResult::TooLarge:
    err << "ERROR: " << cmd.File << " is larger than " << (MaxImportBytes >> 20)
        << " MB, more than a .reg file holds; nothing was imported.\n";
    return 1;
  }
  const TRegFile file = ParseRegFile(bytes);
  bytes = {};
  if (file.Status == TRegFileStatus::NotRegFile) {
    err << ImportErrorMessage;
    return 1;
  }
  // Keys of other roots, and keys deeper than the registry allows, cannot be written here; the
  // rest of the file is still imported.
  bool foreignRoot = false;
  bool tooDeep = false;
  std::unique_ptr<IStoreKey> current;
  std::string currentPath;
  std::error_code ec;
  for (const TRegFileEntry& entry : file.Entries) {
    switch (entry.Kind) {
    case TRegFileEntry::TKind::Key:
    case TRegFileEntry::TKind::DeleteKey: {
      current.reset();
      TRootKind root = TRootKind::Unknown;
      const auto path = ParseFileKeyPath(entry.Text, root);
      foreignRoot |= root == TRootKind::Other;
      if (!path)
        break;
      if (TooDeep(path->Relative)) {
        tooDeep |= entry.Kind == TRegFileEntry::TKind::Key; // a key that deep cannot exist to be deleted
        break;
      }
      if (entry.Kind == TRegFileEntry::TKind::DeleteKey) {
        if (!path->Relative.empty() && !session.Store.DeleteKey(path->Relative, ec) && ec)
          session.Fail(ec, "cannot delete", path->Relative);
        break;
      }
      current = session.Open(path->Relative, true);
      currentPath = path->Relative;
      if (!current) {
        err << AccessDeniedMessage;
        return 1;
      }
      break;
    }
    case TRegFileEntry::TKind::Value:
      if (current && !current->SetValue(entry.Text, entry.ValueKind, entry.Data, ec))
        session.Fail(ec, "cannot write a value of", currentPath);
      break;
    case TRegFileEntry::TKind::DeleteValue:
      if (current && !current->DeleteValue(entry.Text, ec) && ec)
        session.Fail(ec, "cannot delete a value of", currentPath);
      break;
    }
  }
  if (tooDeep) {
    err << TooDeepMessage;
    return 1;
  }
  if (foreignRoot) {
    err << ImportErrorMessage;
    return 1;
  }
  return session.Succeeded();
}

} // namespace valtura::regtool
