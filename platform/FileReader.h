#pragma once
// Reads a file at chosen offsets, one system call per read: a thumbnail reads a few sampled rows
// of a large picture, and a seek before every read would double what that costs. It is the byte
// source through which the bitmap decoder reads files.

#include "bitmap/ByteSource.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <system_error>

namespace valtura {

// Why a file is refused before anything is read from it, beside the system's own error codes.
enum class TFileError { NotRegularFile = 1 };
const std::error_category& FileErrorCategory() noexcept;
inline std::error_code make_error_code(TFileError error) noexcept {
  return {static_cast<int>(error), FileErrorCategory()};
}

class TFileReader final : public IByteSource {
public:
  // Opens the regular file at `utf8Path` (or the one a link names) for reading; IsOpen() tells
  // whether that worked. Anything else (a FIFO, a device, a folder) is refused without waiting
  // for a writer and without reading from it, and reads nothing.
  explicit TFileReader(std::string_view utf8Path);
  TFileReader(const TFileReader&) = delete;
  TFileReader& operator=(const TFileReader&) = delete;
  ~TFileReader() override;

  bool IsOpen() const { return Opened; }
  // Why the file did not open: the system's error, or TFileError::NotRegularFile.
  std::error_code OpenError() const { return Error; }
  std::uint64_t Length() const override { return Size; }
  // Fills `out` from `offset`; false when the file ends before or the read fails.
  bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override;

private:
  std::intptr_t Handle = -1;
  std::uint64_t Size = 0;
  bool Opened = false;
  std::error_code Error;
};

} // namespace valtura

namespace std {
template <>
struct is_error_code_enum<valtura::TFileError> : true_type {};
} // namespace std
