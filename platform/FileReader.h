#pragma once
// Reads a file at chosen offsets, one system call per read: a thumbnail reads a few sampled rows
// of a large picture, and a seek before every read would double what that costs. It is the byte
// source through which the bitmap decoder reads files.

#include "bitmap/ByteSource.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace valtura {

class TFileReader final : public IByteSource {
public:
  // Opens the regular file at `utf8Path` for reading; IsOpen() tells whether that worked (a file
  // that could not be opened, or is no regular file, reads nothing).
  explicit TFileReader(std::string_view utf8Path);
  TFileReader(const TFileReader&) = delete;
  TFileReader& operator=(const TFileReader&) = delete;
  ~TFileReader() override;

  bool IsOpen() const { return Opened; }
  std::uint64_t Length() const override { return Size; }
  // Fills `out` from `offset`; false when the file ends before or the read fails.
  bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override;

private:
  std::intptr_t Handle = -1;
  std::uint64_t Size = 0;
  bool Opened = false;
};

} // namespace valtura
