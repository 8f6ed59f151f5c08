#pragma once
// The further formats' fixtures the build makes (tests/picture/CMakeLists.txt), and the reference
// decoders' outputs beside them. A test that uses them defines PICTURE_FIXTURES as their folder.

#include "bitmap/PixelImage.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace valtura::test {

inline std::string PictureFixture(const std::string& name) { return std::string(PICTURE_FIXTURES) + "/" + name; }

inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file)
    throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(file), {}};
}

// A binary PPM or PGM of 8 bits, as the reference decoders write them.
inline TPixelImage ReadPnm(const std::string& path) {
  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  std::istringstream header(std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(bytes.size(), 64))));
  std::string magic;
  int width = 0, height = 0, maximum = 0;
  header >> magic >> width >> height >> maximum;
  const int channels = magic == "P6" ? 3 : 1;
  const auto start = static_cast<std::size_t>(header.tellg()) + 1;
  if ((magic != "P6" && magic != "P5") || maximum != 255 || width <= 0 || height <= 0 ||
      bytes.size() != start + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * static_cast<std::size_t>(channels))
    throw std::runtime_error("not an 8-bit binary PPM or PGM: " + path);
  TPixelImage image{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height))};
  for (std::size_t i = 0; i < image.Pixels.size(); ++i) {
    const std::uint8_t* p = bytes.data() + start + i * static_cast<std::size_t>(channels);
    const std::uint32_t r = p[0], g = p[channels == 3 ? 1 : 0], b = p[channels == 3 ? 2 : 0];
    image.Pixels[i] = 0xFF000000u | r << 16 | g << 8 | b;
  }
  return image;
}

} // namespace valtura::test
