#include "picture/PictureHeader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace valtura {

namespace {

std::uint32_t Big16(const std::uint8_t* bytes) { return std::uint32_t{bytes[0]} << 8 | bytes[1]; }
std::uint32_t Big32(const std::uint8_t* bytes) { return Big16(bytes) << 16 | Big16(bytes + 2); }

// Reads out.size() bytes at `offset`: Truncated where the file ends first.
std::error_code ReadExactly(IByteSource& source, std::uint64_t offset, std::span<std::uint8_t> out) {
  if (offset > source.Length() || source.Length() - offset < out.size())
    return make_error_code(TPictureError::Truncated);
  return source.ReadAt(offset, out) ? std::error_code() : make_error_code(TPictureError::ReadFailed);
}

std::string BitsText(unsigned bits) { return std::to_string(bits) + "bit"; }

} // namespace

TResult<TPictureFacts> ReadPngHeader(IByteSource& source) {
  // Signature (8), IHDR's length (4) and type (4), width, height, bit depth, colour type.
  std::array<std::uint8_t, 26> head{};
  static constexpr std::uint8_t Signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const std::uint64_t length = source.Length();
  if (length < sizeof Signature)
    return make_error_code(TPictureError::Truncated);
  if (const std::error_code failed = ReadExactly(source, 0, {head.data(), sizeof Signature}))
    return failed;
  if (std::memcmp(head.data(), Signature, sizeof Signature) != 0)
    return make_error_code(TPictureError::NotPicture);
  if (const std::error_code failed = ReadExactly(source, 0, head))
    return failed;
  if (Big32(head.data() + 8) != 13 || std::memcmp(head.data() + 12, "IHDR", 4) != 0)
    return make_error_code(TPictureError::Corrupt);
  const std::uint32_t width = Big32(head.data() + 16);
  const std::uint32_t height = Big32(head.data() + 20);
  if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX)
    return make_error_code(TPictureError::Corrupt);
  const unsigned bitDepth = head[24];
  const unsigned colourType = head[25];
  // The bit depths each colour type allows; a palette and grey of fewer than 8 bits are "8bit", as
  // the bitmap's classes count no fewer for them; otherwise the bits of all channels.
  unsigned channels = 0;
  bool depthAllowed = false;
  switch (colourType) {
  case 0: channels = 1; depthAllowed = bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 || bitDepth == 16; break;
  case 3: channels = 1; depthAllowed = bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8; break;
  case 2: channels = 3; depthAllowed = bitDepth == 8 || bitDepth == 16; break;
  case 4: channels = 2; depthAllowed = bitDepth == 8 || bitDepth == 16; break;
  case 6: channels = 4; depthAllowed = bitDepth == 8 || bitDepth == 16; break;
  default: break;
  }
  if (!depthAllowed)
    return make_error_code(TPictureError::Corrupt);
  const unsigned bits = colourType == 3 ? 8 : channels * (bitDepth < 8 ? 8 : bitDepth);
  return TPictureFacts{static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), true, BitsText(bits)};
}

TResult<TPictureFacts> ReadJpegHeader(IByteSource& source) {
  std::array<std::uint8_t, 3> start{};
  if (source.Length() < start.size())
    return make_error_code(TPictureError::Truncated);
  if (const std::error_code failed = ReadExactly(source, 0, start))
    return failed;
  if (start[0] != 0xFF || start[1] != 0xD8 || start[2] != 0xFF)
    return make_error_code(TPictureError::NotPicture);
  // Each round passes at least one byte, so the walk ends at the file's end at the latest.
  std::uint64_t at = 2;
  for (;;) {
    std::array<std::uint8_t, 2> marker{};
    if (const std::error_code failed = ReadExactly(source, at, marker))
      return failed;
    if (marker[0] != 0xFF)
      return make_error_code(TPictureError::Corrupt);
    if (marker[1] == 0xFF) {  // a fill byte before the marker
      at += 1;
      continue;
    }
    at += 2;
    const std::uint8_t code = marker[1];
    // Markers without a segment: the restarts, TEM and the start of the picture.
    if ((code >= 0xD0 && code <= 0xD8) || code == 0x01)
      continue;
    // A scan or the end before any frame header: no picture these headers describe.
    if (code == 0xDA || code == 0xD9 || code == 0x00)
      return make_error_code(TPictureError::Corrupt);
    std::array<std::uint8_t, 2> lengthBytes{};
    if (const std::error_code failed = ReadExactly(source, at, lengthBytes))
      return failed;
    const std::uint32_t length = Big16(lengthBytes.data());
    if (length < 2)
      return make_error_code(TPictureError::Corrupt);
    // The frame headers SOF0 to SOF15, apart from DHT (C4), JPG (C8) and DAC (CC).
    const bool frameHeader = code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
    if (frameHeader) {
      // Length, precision, height, width, number of components.
      std::array<std::uint8_t, 8> frame{};
      if (length < frame.size())
        return make_error_code(TPictureError::Corrupt);
      if (const std::error_code failed = ReadExactly(source, at, frame))
        return failed;
      const std::uint32_t height = Big16(frame.data() + 3);
      const std::uint32_t width = Big16(frame.data() + 5);
      const unsigned components = frame[7];
      if (width == 0 || height == 0 || components == 0 || components > 4)
        return make_error_code(TPictureError::Corrupt);
      return TPictureFacts{static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), true,
                           BitsText(8 * components)};
    }
    at += length;
  }
}

std::error_code CheckJpegComplete(IByteSource& source) {
  const std::uint64_t length = source.Length();
  // The file read a block at a time; byteAt gives -1 at the end and after a failed read.
  std::vector<std::uint8_t> block(std::size_t{64} << 10);
  std::uint64_t blockStart = 0;
  std::size_t blockLength = 0;
  std::error_code failure;
  const auto byteAt = [&](std::uint64_t offset) -> int {
    if (offset >= length)
      return -1;
    if (offset < blockStart || offset >= blockStart + blockLength) {
      blockStart = offset;
      blockLength = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), length - offset));
      if (!source.ReadAt(offset, {block.data(), blockLength})) {
        blockLength = 0;
        failure = TPictureError::ReadFailed;
        return -1;
      }
    }
    return block[static_cast<std::size_t>(offset - blockStart)];
  };
  if (byteAt(0) != 0xFF || byteAt(1) != 0xD8)
    return failure ? failure : make_error_code(length < 2 ? TPictureError::Truncated : TPictureError::NotPicture);
  std::uint64_t at = 2;
  bool inScan = false;  // passing coded data, in which 0xFF 0x00 is a data byte
  for (;;) {
    const int first = byteAt(at);
    if (first < 0)
      return failure ? failure : make_error_code(TPictureError::Truncated);
    if (first != 0xFF) {
      if (!inScan)
        return TPictureError::Corrupt;
      // Coded data up to the next 0xFF, a block at a time: byteAt(at) made the block hold `at`.
      const std::size_t from = static_cast<std::size_t>(at - blockStart);
      const void* found = std::memchr(block.data() + from, 0xFF, blockLength - from);
      at = found ? blockStart + static_cast<std::uint64_t>(static_cast<const std::uint8_t*>(found) - block.data())
                 : blockStart + blockLength;
      continue;
    }
    const int code = byteAt(at + 1);
    if (code < 0)
      return failure ? failure : make_error_code(TPictureError::Truncated);
    if (code == 0xFF) {  // a fill byte
      ++at;
      continue;
    }
    at += 2;
    if (code == 0xD9)
      return {};
    // Stuffed data bytes and restart markers belong to the scan; markers without a segment.
    if (code == 0x00 || (code >= 0xD0 && code <= 0xD7) || code == 0xD8 || code == 0x01) {
      if (code == 0x00 && !inScan)
        return TPictureError::Corrupt;
      continue;
    }
    const int high = byteAt(at);
    const int low = byteAt(at + 1);
    if (high < 0 || low < 0)
      return failure ? failure : make_error_code(TPictureError::Truncated);
    const std::uint32_t segment = static_cast<std::uint32_t>(high) << 8 | static_cast<std::uint32_t>(low);
    if (segment < 2)
      return TPictureError::Corrupt;
    at += segment;
    // A scan's header is followed by its coded data.
    inScan = code == 0xDA;
  }
}

} // namespace valtura
