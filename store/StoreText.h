#pragma once
// The bytes of store values as the registry keeps them: strings as UTF-16LE with a closing zero,
// integers as four little-endian bytes. Everything that reads or writes store values goes through
// these, so a value means the same to every program, on both platforms and in .reg files.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace valtura {

// True for the two string kinds (REG_SZ, REG_EXPAND_SZ).
bool IsTextKind(std::uint32_t kind);

// UTF-16 code units as little-endian bytes, and back; an odd last byte has no unit and is left
// out. No closing zero is added or taken away.
std::vector<std::uint8_t> Utf16LeBytes(std::u16string_view units);
std::u16string Utf16FromLeBytes(std::span<const std::uint8_t> bytes);

// The data of a string value holding `text`: its UTF-16LE form and a closing zero.
std::vector<std::uint8_t> EncodeStoreText(std::string_view text);
// The text of a string value's data: what stands before its first zero character.
std::string DecodeStoreText(std::span<const std::uint8_t> data);

// The data of an integer value.
std::array<std::uint8_t, 4> EncodeStoreInteger(std::int32_t value);
// The integer of up to four little-endian bytes (fewer read as the low bytes); nullopt for more.
std::optional<std::int32_t> DecodeStoreInteger(std::span<const std::uint8_t> data);

} // namespace valtura
