#pragma once
// PNG files made by the tests themselves, for the kinds the Debian tools do not make from the
// scene (grey, palette, 16 bits per channel) and for headers that lie: the rows are stored in
// uncompressed deflate blocks, with every checksum right.

#include <cstdint>
#include <string>
#include <vector>

namespace valtura::test {

inline std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

inline void PutBig32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

inline void PutChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
  PutBig32(out, static_cast<std::uint32_t>(data.size()));
  std::vector<std::uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  PutBig32(out, Crc32(body.data(), body.size()));
}

// A PNG of width x height whose IHDR says `colourType` and `bitDepth`, with `rows` as its filtered
// scanlines (each a filter byte 0 and the row's bytes); `palette` as RGB triples for type 3.
inline std::vector<std::uint8_t> MakePng(std::uint32_t width, std::uint32_t height, std::uint8_t colourType,
                                         std::uint8_t bitDepth, const std::vector<std::uint8_t>& rows,
                                         const std::vector<std::uint8_t>& palette = {}) {
  std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  PutBig32(header, width);
  PutBig32(header, height);
  header.insert(header.end(), {bitDepth, colourType, 0, 0, 0});
  PutChunk(out, "IHDR", header);
  if (!palette.empty())
    PutChunk(out, "PLTE", palette);
  std::vector<std::uint8_t> zlib{0x78, 0x01};
  std::size_t offset = 0;
  do {
    const std::size_t block = std::min<std::size_t>(rows.size() - offset, 65535);
    zlib.push_back(offset + block == rows.size() ? 1 : 0);
    zlib.push_back(static_cast<std::uint8_t>(block));
    zlib.push_back(static_cast<std::uint8_t>(block >> 8));
    zlib.push_back(static_cast<std::uint8_t>(~block));
    zlib.push_back(static_cast<std::uint8_t>(~block >> 8));
    zlib.insert(zlib.end(), rows.begin() + static_cast<std::ptrdiff_t>(offset),
                rows.begin() + static_cast<std::ptrdiff_t>(offset + block));
    offset += block;
  } while (offset < rows.size());
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : rows) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  PutBig32(zlib, b << 16 | a);
  PutChunk(out, "IDAT", zlib);
  PutChunk(out, "IEND", {});
  return out;
}

// Rows of `bytesPerPixel` bytes per pixel, each pixel's bytes from `pixel(x, y, i)`.
template <typename F>
std::vector<std::uint8_t> MakeRows(std::uint32_t width, std::uint32_t height, std::uint32_t bytesPerPixel, F pixel) {
  std::vector<std::uint8_t> rows;
  for (std::uint32_t y = 0; y < height; ++y) {
    rows.push_back(0);
    for (std::uint32_t x = 0; x < width; ++x)
      for (std::uint32_t i = 0; i < bytesPerPixel; ++i)
        rows.push_back(pixel(x, y, i));
  }
  return rows;
}

// A solid PNG of one colour, 8-bit RGB.
inline std::vector<std::uint8_t> MakeSolidPng(std::uint32_t width, std::uint32_t height, std::uint32_t rgb) {
  return MakePng(width, height, 2, 8, MakeRows(width, height, 3, [rgb](std::uint32_t, std::uint32_t, std::uint32_t i) {
                   return static_cast<std::uint8_t>(rgb >> (16 - 8 * i));
                 }));
}

} // namespace valtura::test
