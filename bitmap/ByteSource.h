#pragma once
// Where the decoder's bytes come from: random-access reads at an offset of a source whose length
// is known in advance. The decoder asks only for the ranges it needs, so a thumbnail of an
// uncompressed file reads its headers and the sampled rows, and nothing else. Files come through
// the platform's positioned reader (platform/FileReader.h).

#include <cstdint>
#include <span>
#include <string_view>

namespace valtura {

class IByteSource {
public:
  virtual ~IByteSource() = default;
  // The number of bytes the source holds.
  virtual std::uint64_t Length() const = 0;
  // Fills `out` with the bytes from `offset` on; false when not all of them could be read.
  virtual bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
};

// Bytes already in memory; the source refers to them and does not copy them.
class TMemorySource final : public IByteSource {
public:
  explicit TMemorySource(std::span<const std::uint8_t> bytes) : Bytes(bytes) {}
  std::uint64_t Length() const override { return Bytes.size(); }
  bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override;
  // The bytes themselves, for a reader that takes them whole without a copy.
  std::span<const std::uint8_t> Contents() const { return Bytes; }

private:
  std::span<const std::uint8_t> Bytes;
};

} // namespace valtura
