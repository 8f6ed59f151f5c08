#pragma once
// Writes .reg files as the registry editor does: a key per "[path]" line, its values below it,
// a blank line after each key, hex lists wrapped at the editor's width, CR LF line ends.

#include "store/StoreBackend.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace valtura::regtool {

enum class TRegFileFormat {
  Unicode,  // "Windows Registry Editor Version 5.00", UTF-16LE with its byte order mark
  Regedit4, // "REGEDIT4", 8-bit text (UTF-8 here)
};

class TRegFileWriter {
public:
  explicit TRegFileWriter(TRegFileFormat format);

  // Starts the next key; `path` is its full name with the root ("HKEY_CURRENT_USER\...").
  void Key(std::string_view path);
  // Adds a value to the current key. Every value reads back with the same kind and bytes: a
  // string that a quoted text cannot carry exactly (no closing zero, a zero inside, a line
  // break) is written as hex(1). A REGEDIT4 file holds text in 8 bits, so there an odd byte at
  // the end of a REG_EXPAND_SZ or REG_MULTI_SZ is lost.
  void Value(const TRawValue& value);
  // The file's bytes.
  std::vector<std::uint8_t> Finish();

private:
  void HexValue(std::u16string_view prefix, std::uint32_t kind, const std::vector<std::uint8_t>& data);

  TRegFileFormat Format;
  std::u16string Text;
  bool AnyKey = false;
};

} // namespace valtura::regtool
