// The same thumbnails made the way a Qt program would: QImageReader, QImage::scaled with the
// fast (nearest) transformation, and a white cell to draw into.

#include "bench/BenchFiles.h"
#include "bitmap/PixelImage.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace valtura::bench {
namespace {

constexpr int Cell = 32;

// Decodes the whole file, then scales it to the size FitRect chose and draws it at the top left of
// a white 32x32 cell.
void QtThumbnail(benchmark::State& state, TBenchPicture picture) {
  const QString path = QString::fromStdString(BenchFile(picture).Path);
  for (auto _ : state) {
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull())
      state.SkipWithError("Qt could not read the file");
    const TPixelRect rect = FitRect(image.width(), image.height(), Cell, Cell);
    QImage cell(Cell, Cell, QImage::Format_RGB32);
    cell.fill(Qt::white);
    QPainter painter(&cell);
    // IgnoreAspectRatio takes the rectangle's size exactly as FitRect computed it, and
    // FastTransformation gives nearest-pixel sampling.
    painter.drawImage(0, 0, image.scaled(rect.Width(), rect.Height(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
    // Ends painting before the cell's bits are read.
    painter.end();
    benchmark::DoNotOptimize(cell.constBits());
  }
}

// Measures decoding alone, with no scaling.
void QtDecode(benchmark::State& state, TBenchPicture picture) {
  const QString path = QString::fromStdString(BenchFile(picture).Path);
  for (auto _ : state) {
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull())
      state.SkipWithError("Qt could not read the file");
    benchmark::DoNotOptimize(image.constBits());
  }
}

// Thumbnails are reported in microseconds and full decodes in milliseconds, matching the native
// benchmarks.
BENCHMARK_CAPTURE(QtThumbnail, photo24_4000x3000, TBenchPicture::Photo24)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(QtThumbnail, indexed8_1920x1080, TBenchPicture::Indexed8)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(QtThumbnail, rle8_1920x1080, TBenchPicture::Rle8)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(QtDecode, photo24_4000x3000, TBenchPicture::Photo24)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(QtDecode, rle8_1920x1080, TBenchPicture::Rle8)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace valtura::bench
