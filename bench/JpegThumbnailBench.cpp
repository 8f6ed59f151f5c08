// Thumbnails of many 1920x1080 JPEGs at the default cell size, one thread, made through the
// picture interface (the thumbnail reader's call) and by Qt's QImageReader with setScaledSize,
// each over a cold cache (every file's pages dropped first) and a warm one. Also the longest
// single picture of each, the most one picture can hold a thread up.
// Usage: build/bin/jpeg_thumbnail_bench [FILES]   (default 1000; writes FILES copies of one JPEG)

#include "picture/Picture.h"
#include "platform/FileReader.h"

#include <QCoreApplication>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace valtura;

namespace {

constexpr int Cell = 32;

// Smooth areas, edges and fine texture, as a photograph has.
QImage PhotoLike(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
      const double base = 120 + 80 * std::sin(6 * u + 2 * v) * std::cos(5 * v);
      const double edge = (u - 0.5) * (u - 0.5) + (v - 0.45) * (v - 0.45) < 0.06 ? 60 : 0;
      const double texture = 25 * std::sin(x * 0.9) * std::sin(y * 0.7);
      const auto clamp = [](double c) { return static_cast<int>(std::clamp(c, 0.0, 255.0)); };
      row[x] = qRgb(clamp(base + edge + texture), clamp(base * 0.8 + texture - edge / 2), clamp(200 - base / 2 + edge));
    }
  }
  return image;
}

void DropCache(const std::vector<std::string>& files) {
  for (const std::string& file : files) {
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
      close(fd);
    }
  }
}

struct TTiming {
  double Total = 0;    // seconds
  double Longest = 0;  // seconds, one picture
};

TTiming Run(const std::vector<std::string>& files, const std::function<bool(const std::string&)>& thumbnail) {
  TTiming timing;
  for (const std::string& file : files) {
    const auto start = std::chrono::steady_clock::now();
    if (!thumbnail(file)) {
      std::fprintf(stderr, "no thumbnail of %s\n", file.c_str());
      std::exit(1);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    timing.Total += seconds;
    timing.Longest = std::max(timing.Longest, seconds);
  }
  return timing;
}

} // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
  const fs::path folder = fs::temp_directory_path() / ("valtura-jpeg-bench-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const std::string first = (folder / "0.jpg").string();
  if (!PhotoLike(1920, 1080).save(QString::fromStdString(first), "JPEG", 90)) {
    std::fprintf(stderr, "cannot write %s\n", first.c_str());
    return 1;
  }
  std::vector<std::string> files{first};
  for (int i = 1; i < count; ++i) {
    files.push_back((folder / (std::to_string(i) + ".jpg")).string());
    fs::copy_file(first, files.back());
  }
  sync();

  const auto ours = [](const std::string& path) {
    TFileReader file(path);
    return file.IsOpen() && MakePictureThumbnail(file, TPictureFormat::Jpeg, Cell, Cell).operator bool();
  };
  const auto qt = [](const std::string& path) {
    QImageReader reader(QString::fromStdString(path));
    const QSize size = reader.size();
    // The same fit into the cell as the lists' thumbnails.
    reader.setScaledSize(size.scaled(Cell, Cell, Qt::KeepAspectRatio));
    return !reader.read().isNull();
  };
  std::printf("%d JPEGs of 1920x1080, %dx%d thumbnails, one thread\n", count, Cell, Cell);
  for (const bool cold : {true, false}) {
    if (!cold) {  // warm: every file read once before
      Run(files, ours);
    }
    if (cold)
      DropCache(files);
    const TTiming a = Run(files, ours);
    if (cold)
      DropCache(files);
    const TTiming b = Run(files, qt);
    std::printf("%s cache: picture interface %.1f ms (longest %.2f ms), QImageReader %.1f ms (longest %.2f ms), ratio %.2f "
                "(goal: at most 0.6)\n",
                cold ? "cold" : "warm", a.Total * 1e3, a.Longest * 1e3, b.Total * 1e3, b.Longest * 1e3, a.Total / b.Total);
  }
  fs::remove_all(folder);
  return 0;
}
