/*
 * Converts store values to and from their raw bytes. Strings go from UTF-8 to UTF-16 to
 * little-endian bytes with a closing zero unit, and are read back up to the first zero unit.
 * Integers are split into four little-endian bytes and rebuilt from up to four.
 */
#include "store/StoreText.h"

#include "store/StoreBackend.h"
#include "text/Utf16.h"

#include <cstring>

namespace valtura {

bool IsTextKind(std::uint32_t kind) { return kind == Kind::Sz || kind == Kind::ExpandSz; }

std::vector<std::uint8_t> Utf16LeBytes(std::u16string_view units) {
  std::vector<std::uint8_t> bytes(units.size() * 2);
  for (std::size_t i = 0; i < units.size(); ++i) {
    bytes[2 * i] = static_cast<std::uint8_t>(units[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<std::uint8_t>(units[i] >> 8);
  }
  return bytes;
}

std::u16string Utf16FromLeBytes(std::span<const std::uint8_t> bytes) {
  // Halving drops an odd trailing byte: 5 bytes give 2 units.
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
  return units;
}

std::vector<std::uint8_t> EncodeStoreText(std::string_view text) {
  std::vector<std::uint8_t> data = Utf16LeBytes(Utf8ToUtf16(text));
  // Two zero bytes make the closing zero unit, so "ab" becomes 61 00 62 00 00 00.
  data.push_back(0);
  data.push_back(0);
  return data;
}

std::string DecodeStoreText(std::span<const std::uint8_t> data) {
  std::size_t units = 0;
  // Stops at the first unit whose two bytes are both zero; with no such unit, every whole unit is
  // kept.
  while (units < data.size() / 2 && (data[2 * units] | data[2 * units + 1]) != 0)
    ++units;
  return Utf16LeToUtf8(data.first(units * 2));
}

std::array<std::uint8_t, 4> EncodeStoreInteger(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits >> 16),
          static_cast<std::uint8_t>(bits >> 24)};
}

std::optional<std::int32_t> DecodeStoreInteger(std::span<const std::uint8_t> data) {
  if (data.size() > 4)
    return std::nullopt;
  std::uint32_t bits = 0;
  for (std::size_t i = 0; i < data.size(); ++i)
    bits |= std::uint32_t(data[i]) << (8 * i);
  return static_cast<std::int32_t>(bits);
}

} // namespace valtura
