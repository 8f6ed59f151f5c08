#pragma once
// Reads .reg files in both forms the registry editor writes: "Windows Registry Editor Version
// 5.00" (UTF-16LE with its byte order mark, or 8-bit text) and "REGEDIT4" (8-bit text, taken as
// UTF-8 here, where Windows would take the ANSI code page). Lines the editor would skip are
// skipped the same way: a broken line never stops the rest of the file.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace valtura::regtool {

struct TRegFileEntry {
  enum class TKind {
    Key,         // "[path]": the following values belong to this key, which is created
    DeleteKey,   // "[-path]": the key goes with everything below it
    Value,       // "name"=data or @=data
    DeleteValue, // "name"=-
  };
  TKind Kind = TKind::Key;
  // The key's path as written (Key, DeleteKey; "" when the line is broken), or the value's name
  // ("" for the default value). UTF-8.
  std::string Text;
  std::uint32_t ValueKind = 0;
  std::vector<std::uint8_t> Data; // as the store keeps it: strings in UTF-16LE
};

enum class TRegFileStatus {
  Ok,
  UnsupportedVersion, // "REGEDIT" with another version: the editor ignores such files
  NotRegFile,         // no header the editor knows
};

struct TRegFile {
  TRegFileStatus Status = TRegFileStatus::NotRegFile;
  std::vector<TRegFileEntry> Entries;
};

TRegFile ParseRegFile(std::span<const std::uint8_t> bytes);

} // namespace valtura::regtool
