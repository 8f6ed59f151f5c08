/*
 * Builds the three benchmark bitmaps and hands out their paths and geometry. BenchFile creates one
 * TBenchFolder on its first call, and that folder writes every file into a fresh temporary
 * directory. Each file goes through Layout, is serialised by BuildBmp, and is written by Write,
 * which also records where the pixels start. The folder and its files are removed when the static
 * is destroyed at program exit.
 */
#include "bench/BenchFiles.h"

#include "tests/bitmap/BmpFixtures.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <vector>

namespace valtura::bench {

namespace {

// The layout of a bench file with the given pixel bytes; indexed files get a grey-ish palette.
test::TBmpLayout Layout(std::int32_t width, std::int32_t height, std::uint16_t bitCount, std::uint32_t compression,
                        std::vector<std::uint8_t> pixels) {
  test::TBmpLayout layout;
  layout.Width = width;
  layout.Height = height;
  layout.BitCount = bitCount;
  layout.Compression = compression;
  // Only formats of 8 bits or fewer get a palette, with 2^bitCount entries (256 for 8 bits);
  // 24-bit files get none.
  if (bitCount <= 8)
    for (std::uint32_t i = 0; i < (1u << bitCount); ++i)
      layout.Palette.push_back((i * 0x010203u) & 0xFFFFFF);
  layout.Pixels = std::move(pixels);
  return layout;
}

// The picture's index at (x, row): large areas of one colour, as drawings and screen shots have.
std::uint8_t Cartoon(std::int32_t x, std::int32_t row) {
  return static_cast<std::uint8_t>((x / 97) * 31 + (row / 61) * 17 + ((x + row) % 400 < 7 ? 5 : 0));
}

// A plain run-length encoder: runs of three or more as runs, the rest in absolute mode.
std::vector<std::uint8_t> EncodeRle8(std::int32_t width, std::int32_t height) {
  std::vector<std::uint8_t> out;
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width));
  for (std::int32_t r = 0; r < height; ++r) {
    for (std::int32_t x = 0; x < width; ++x)
      row[static_cast<std::size_t>(x)] = Cartoon(x, r);
    std::size_t x = 0;
    while (x < row.size()) {
      std::size_t run = 1;
      // A count byte holds at most 255, so longer runs are split.
      while (x + run < row.size() && run < 255 && row[x + run] == row[x])
        ++run;
      if (run >= 3) {
        out.insert(out.end(), {static_cast<std::uint8_t>(run), row[x]});
        x += run;
        continue;
      }
      std::size_t literal = 0;
      // The literal stretch stops where three equal bytes begin, so that they can become a run on
      // the next pass.
      while (x + literal < row.size() && literal < 255 &&
             !(x + literal + 2 < row.size() && row[x + literal] == row[x + literal + 1] &&
               row[x + literal] == row[x + literal + 2]))
        ++literal;
      // In RLE8, absolute mode with a count of 0, 1 or 2 would read as end of line, end of bitmap
      // or delta, so short stretches go out as runs of one instead.
      if (literal < 3) {
        for (std::size_t i = 0; i < literal; ++i)
          out.insert(out.end(), {1, row[x + i]});
      } else {
        out.insert(out.end(), {0, static_cast<std::uint8_t>(literal)});
        out.insert(out.end(), row.begin() + static_cast<std::ptrdiff_t>(x),
                   row.begin() + static_cast<std::ptrdiff_t>(x + literal));
        // Absolute data must end on a 16-bit boundary, so an odd count gets one pad byte.
        if (literal % 2 != 0)
          out.push_back(0);
      }
      x += literal;
    }
    // Writes the end-of-line marker after each row; the final 0,1 marks the end of the bitmap.
    out.insert(out.end(), {0, 0});
  }
  out.insert(out.end(), {0, 1});
  return out;
}

class TBenchFolder {
public:
  TBenchFolder() {
    std::random_device random;
    // A random suffix keeps concurrent runs from sharing a directory.
    Dir = std::filesystem::temp_directory_path() / ("valtura-bench-" + std::to_string(random()));
    std::filesystem::create_directories(Dir);
    // The slots follow TBenchPicture's order, which File relies on to index them.
    Files[0] = WriteUncompressed("photo24.bmp", 4000, 3000, 24);
    Files[1] = WriteUncompressed("indexed8.bmp", 1920, 1080, 8);
    Files[2] = WriteRle8("rle8.bmp", 1920, 1080);
  }
  TBenchFolder(const TBenchFolder&) = delete;
  TBenchFolder& operator=(const TBenchFolder&) = delete;
  ~TBenchFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(Dir, ec);
  }
  const TBenchFile& File(TBenchPicture picture) const { return Files[static_cast<int>(picture)]; }

private:
  TBenchFile Write(const std::string& name, const test::TBmpLayout& layout) {
    const std::vector<std::uint8_t> bytes = test::BuildBmp(layout);
    TBenchFile file;
    file.Path = (Dir / name).string();
    std::ofstream out(file.Path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
      throw std::runtime_error("cannot write " + file.Path);
    file.Width = layout.Width;
    file.Height = layout.Height;
    // The pixels are counted back from the end of the built file, so this is their start within
    // it.
    file.PixelOffset = bytes.size() - layout.Pixels.size();
    return file;
  }

  TBenchFile WriteUncompressed(const std::string& name, std::int32_t width, std::int32_t height, std::uint16_t bits) {
    // Each row is padded to a multiple of 4 bytes. For 4000 pixels at 24 bits: (96000 + 31) / 32 *
    // 4 = 12000, and for 1920 at 8 bits the result is 1920.
    const std::uint64_t stride = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
    std::vector<std::uint8_t> pixels(stride * static_cast<std::uint64_t>(height));
    // The fixed seed makes every run write the same bytes.
    std::mt19937 random(7);
    for (std::size_t i = 0; i < pixels.size(); ++i)
      pixels[i] = static_cast<std::uint8_t>(i / 3 % 256 ^ (random() & 15));
    TBenchFile file = Write(name, Layout(width, height, bits, 0, std::move(pixels)));
    file.RowStride = stride;
    return file;
  }

  // RowStride stays 0 because run-length rows have no fixed length.
  TBenchFile WriteRle8(const std::string& name, std::int32_t width, std::int32_t height) {
    return Write(name, Layout(width, height, 8, 1, EncodeRle8(width, height)));
  }

  std::filesystem::path Dir;
  TBenchFile Files[3];
};

} // namespace

const TBenchFile& BenchFile(TBenchPicture picture) {
  // Built on the first call only, so the files are written once per process.
  static const TBenchFolder folder;
  return folder.File(picture);
}

} // namespace valtura::bench
