#include "desktop/Commands.h"

namespace valtura {

std::string FileUri(std::string_view path) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~' || c == '/') {
      uri += c;
    } else {
      uri += '%';
      // High nibble first, in upper-case hex: byte 0xC3 gives "%C3", a space gives "%20".
      uri += Hex[byte >> 4];
      uri += Hex[byte & 0xF];
    }
  }
  return uri;
}

} // namespace valtura
