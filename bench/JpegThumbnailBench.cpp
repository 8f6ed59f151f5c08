// Thumbnails of many 1920x1080 JPEGs at the default cell size, one thread, made through the
// picture interface (the thumbnail reader's call) and by Qt's QImageReader with setScaledSize,
// each over a cold cache (every file's pages dropped first) and a warm one. Also the longest
// single picture of each, the most one picture can hold a thread up. Beside them, libjpeg alone
// reading each file whole and decoding it at the scale the thumbnails take: the work neither
// reader can leave out (the entropy decoding of every block), against which each one's own
// overhead shows.
// Usage: build/bin/jpeg_thumbnail_bench [FILES]   (default 1000; writes FILES copies of one JPEG)

#include "picture/Picture.h"
#include "platform/FileReader.h"
#include "selection/ImageRead.h"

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
#include <thread>
#include <vector>

#include <csetjmp>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <jpeglib.h>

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

// The file read whole and decoded by libjpeg at an eighth of its size, the scale a 32-pixel cell of
// a 1920x1080 picture takes, with the same settings as the picture interface's.
bool LibraryAlone(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat facts {};
  if (fd < 0 || fstat(fd, &facts) != 0) {
    if (fd >= 0)
      close(fd);
    return false;
  }
  std::vector<unsigned char> bytes(static_cast<std::size_t>(facts.st_size));
  const bool read = pread(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
  close(fd);
  if (!read)
    return false;
  struct TErrors {
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
  } errors{};
  jpeg_decompress_struct info{};
  info.err = jpeg_std_error(&errors.Manager);
  errors.Manager.error_exit = [](j_common_ptr common) { std::longjmp(reinterpret_cast<TErrors*>(common->err)->Jump, 1); };
  // Wide enough for an eighth of the widest JPEG; made before setjmp, and never changed after it.
  std::vector<unsigned char> rows(8192 * 4);
  if (setjmp(errors.Jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  info.scale_num = 1;
  info.scale_denom = 8;
  info.out_color_space = JCS_EXT_BGRA;
  info.do_fancy_upsampling = FALSE;
  jpeg_start_decompress(&info);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = rows.data();
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_abort_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

struct TTiming {
  double Total = 0;    // seconds
  double Longest = 0;  // seconds, one picture
  double Processor = 0; // seconds of this thread's processor time
};

double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

TTiming Run(const std::vector<std::string>& files, const std::function<bool(const std::string&)>& thumbnail) {
  TTiming timing;
  const double processor = ThreadSeconds();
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
  timing.Processor = ThreadSeconds() - processor;
  return timing;
}

// The selection window's thumbnail reader over the files, with its two threads, until its last
// result: the wall time, and the longest the sink (on the window, a queued call on the main thread
// that takes the finished cell) was busy with one result.
struct TReaderTiming {
  double Total = 0;
  double LongestStep = 0;
};

TReaderTiming RunReader(const std::vector<std::string>& files) {
  struct TSink final : IImageReadSink {
    double Longest = 0;
    std::size_t Decoded = 0;
    std::vector<TThumbnailPixels> Cells;
    void ThumbnailRead(TReadThumbnail thumbnail) override {
      const auto start = std::chrono::steady_clock::now();
      Decoded += thumbnail.Decoded ? 1 : 0;
      Cells.push_back(std::move(thumbnail.Pixels));
      Longest = std::max(Longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    void ImageReadEnded() override {}
  } sink;
  std::vector<TImageReadJob> jobs;
  for (std::size_t i = 0; i < files.size(); ++i)
    jobs.push_back({static_cast<TEntryId>(i), files[i], TPictureFormat::Jpeg});
  const auto start = std::chrono::steady_clock::now();
  {
    TImageRead reader(std::move(jobs), {Cell, Cell, 1.0}, NativePictureFiles(), sink);
    reader.Resume();
    // The window confirms each result as it takes it; here at once.
    std::thread confirm([&reader, count = files.size()] {
      for (std::size_t i = 0; i < count; ++i)
        reader.Delivered();
    });
    reader.WaitFor();
    confirm.join();
  }
  if (sink.Decoded != files.size()) {
    std::fprintf(stderr, "the reader decoded %zu of %zu\n", sink.Decoded, files.size());
    std::exit(1);
  }
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), sink.Longest};
}

} // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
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
    if (cold)
      DropCache(files);
    const TReaderTiming r = RunReader(files);
    if (cold)
      DropCache(files);
    const TTiming floor = Run(files, LibraryAlone);
    std::printf("%s cache: the thumbnail reader (2 threads) %.1f ms, ratio to QImageReader %.2f (goal: at most 0.6); "
                "longest step of its receiver %.3f ms (goal: under 16)\n",
                cold ? "cold" : "warm", r.Total * 1e3, r.Total / b.Total, r.LongestStep * 1e3);
    std::printf("%s cache: picture interface %.1f ms (processor %.1f ms, longest picture %.2f ms), QImageReader %.1f ms "
                "(processor %.1f ms, longest %.2f ms); ratio %.2f, of processor time %.2f (goal: at most 0.6)\n",
                cold ? "cold" : "warm", a.Total * 1e3, a.Processor * 1e3, a.Longest * 1e3, b.Total * 1e3,
                b.Processor * 1e3, b.Longest * 1e3, a.Total / b.Total, a.Processor / b.Processor);
    std::printf("%s cache: libjpeg alone %.1f ms (processor %.1f ms); ratio to QImageReader %.2f, of processor "
                "time %.2f\n",
                cold ? "cold" : "warm", floor.Total * 1e3, floor.Processor * 1e3, floor.Total / b.Total,
                floor.Processor / b.Processor);
  }
  fs::remove_all(folder);
  return 0;
}
