// The thumbnail reader in the selection window against the decoder alone.
//
// Writes 1,000 bitmaps of 1920x1080 (24-bit, 8-bit and 8-bit run-length, in turn) into a
// temporary folder that is removed at the end, opens the selection window over them (the
// offscreen platform unless another is asked for) and times, with a cold and a warm file cache:
//   - the window: from the start of a reader (a change of the thumbnail size) until every
//     thumbnail has arrived in the lists and they have been drawn;
//   - the decoder alone: the same thumbnails, one after another in one thread.
// While the reader runs it records the longest single event the main thread handled (its wall
// time and its CPU time) and the longest gap between the ticks of a 1 ms timer (how long the
// window could not answer, by the wall clock and by the main thread's CPU time in between: on a
// busy machine the thread may get no processor for a while, which is not the window's doing).
// Then it writes 10,000 small bitmaps and measures the memory that 10,000 thumbnails of 128x128
// take in the window, against their pixel bytes.
//
// A cold cache is made without touching anyone else's files: every picture is written, synced and
// then dropped from the page cache with posix_fadvise(POSIX_FADV_DONTNEED); mincore() checks how
// much of it is still resident, and the figure is printed.
//
// Usage: image_read_bench [RUNS]   (default 3 runs of each kind)

#include "selection/SetupDlg.h"
#include "store/Store.h"
#include "tests/support/RootedStore.h"
#include "tests/support/TestEnv.h"
#include "views/qt/DualListDlgView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <malloc.h>
#include <stdexcept>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace valtura {

// ImageReadAlone.cpp: the same thumbnails with the decoder alone, one after another; seconds.
double TimeDecoderAlone(const std::vector<std::string>& paths, int cell);

namespace {

using TClock = std::chrono::steady_clock;

double Seconds(TClock::duration d) { return std::chrono::duration<double>(d).count(); }

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) { out.insert(out.end(), {std::uint8_t(v), std::uint8_t(v >> 8)}); }
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out.push_back(std::uint8_t(v >> (8 * i)));
}

enum class TKind { Rgb24, Indexed8, Rle8 };

// A whole bitmap file: headers, a grey palette for 8 bits, and pixels of stripes and bands.
std::vector<std::uint8_t> MakeBitmap(TKind kind, int width, int height, int seed) {
  const std::uint16_t bits = kind == TKind::Rgb24 ? 24 : 8;
  const std::uint32_t paletteBytes = bits == 8 ? 256 * 4 : 0;
  std::vector<std::uint8_t> pixels;
  if (kind == TKind::Rle8) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; x += 16) {
        pixels.push_back(std::uint8_t(std::min(16, width - x)));
        pixels.push_back(std::uint8_t((x / 16 + y / 8 + seed) & 0xFF));
      }
      pixels.insert(pixels.end(), {0, 0});
    }
    pixels.insert(pixels.end(), {0, 1});
  } else {
    const std::size_t stride = (static_cast<std::size_t>(width) * bits / 8 + 3) & ~std::size_t{3};
    pixels.resize(stride * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
      std::uint8_t* row = pixels.data() + stride * static_cast<std::size_t>(y);
      for (std::size_t i = 0; i < stride; ++i)
        row[i] = std::uint8_t(i * 7 + static_cast<std::size_t>(y) * 3 + static_cast<std::size_t>(seed));
    }
  }
  std::vector<std::uint8_t> file;
  const std::uint32_t offset = 14 + 40 + paletteBytes;
  file.insert(file.end(), {'B', 'M'});
  Put32(file, offset + static_cast<std::uint32_t>(pixels.size()));
  Put32(file, 0);
  Put32(file, offset);
  Put32(file, 40);
  Put32(file, static_cast<std::uint32_t>(width));
  Put32(file, static_cast<std::uint32_t>(height));
  Put16(file, 1);
  Put16(file, bits);
  Put32(file, kind == TKind::Rle8 ? 1 : 0);
  Put32(file, static_cast<std::uint32_t>(pixels.size()));
  Put32(file, 2835);
  Put32(file, 2835);
  Put32(file, bits == 8 ? 256 : 0);
  Put32(file, 0);
  for (std::uint32_t i = 0; i < paletteBytes / 4; ++i)
    Put32(file, i * 0x010101u);
  file.insert(file.end(), pixels.begin(), pixels.end());
  return file;
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || fsync(fd) != 0)
    throw std::runtime_error("cannot write " + path);
  close(fd);
}

// Drops the files from the page cache; returns the share of their pages still resident.
double DropFromCache(const std::vector<std::string>& paths) {
  std::uint64_t pages = 0, resident = 0;
  const long pageSize = sysconf(_SC_PAGESIZE);
  for (const std::string& path : paths) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
      continue;
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    struct stat st {};
    fstat(fd, &st);
    if (st.st_size > 0) {
      void* map = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
      if (map != MAP_FAILED) {
        std::vector<unsigned char> in((static_cast<std::size_t>(st.st_size) + pageSize - 1) / pageSize);
        if (mincore(map, static_cast<std::size_t>(st.st_size), in.data()) == 0)
          for (unsigned char page : in)
            resident += page & 1;
        pages += in.size();
        munmap(map, static_cast<std::size_t>(st.st_size));
      }
    }
    close(fd);
  }
  return pages ? static_cast<double>(resident) / static_cast<double>(pages) : 0;
}

// Reads every file once, so that the warm runs find them in the cache.
void Warm(const std::vector<std::string>& paths) {
  std::vector<char> buffer(1 << 20);
  for (const std::string& path : paths) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    while (fd >= 0 && read(fd, buffer.data(), buffer.size()) > 0) {
    }
    if (fd >= 0)
      close(fd);
  }
}

TClock::duration ThreadCpu() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

// Times every event the main thread handles, by the wall clock and by the thread's CPU time (the
// machine may give the thread no processor for a while, which is not the window's doing).
class TTimedApplication : public QApplication {
public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    const auto start = TClock::now();
    const auto startCpu = ThreadCpu();
    const int type = event->type();
    const char* name = receiver->metaObject()->className();
    const bool result = QApplication::notify(receiver, event);
    if (DoneAt == TClock::time_point() && Done && Done()) {
      DoneAt = TClock::now();
      if (OnDone)
        OnDone();
    }
    // An event sent from inside another is part of the outer one's time, so the longest is an
    // outermost one.
    Longest = std::max(Longest, TClock::now() - start);
    if (const auto cpu = ThreadCpu() - startCpu; cpu > LongestCpu) {
      LongestCpu = cpu;
      LongestCpuWhat = std::string(name) + " event " + std::to_string(type);
    }
    return result;
  }
  TClock::duration Longest{};
  TClock::duration LongestCpu{};
  // When the reader's end had been handled, seen after the event that handled it.
  std::function<bool()> Done;
  std::function<void()> OnDone;
  TClock::time_point DoneAt;
  std::string LongestCpuWhat;
};

struct TWindowRun {
  double Seconds = 0;
  double LongestEventMs = 0;
  double LongestGapMs = 0;
  double LongestGapCpuMs = 0;
  double MainCpuSeconds = 0;
  double ReaderEndSeconds = 0;
  double LongestEventCpuMs = 0;
  std::string LongestEventCpuWhat;
};


TWindowRun TimeWindow(TTimedApplication& app, TDualListDlg& presenter, int cell) {
  TWindowRun run;
  QEventLoop loop;
  QTimer probe;
  probe.setTimerType(Qt::PreciseTimer);
  probe.setInterval(1);
  auto last = TClock::now();
  auto lastCpu = ThreadCpu();
  TClock::duration gap{}, gapCpu{};
  QObject::connect(&probe, &QTimer::timeout, [&] {
    const auto now = TClock::now();
    const auto cpu = ThreadCpu();
    gap = std::max(gap, now - last);
    gapCpu = std::max(gapCpu, cpu - lastCpu);
    last = now;
    lastCpu = cpu;
  });
  app.Longest = {};
  app.LongestCpu = {};
  app.DoneAt = {};

  const auto startCpu = ThreadCpu();
  const auto start = TClock::now();
  presenter.SetThumbnailSize(cell, cell);
  // Only now: before the reader starts, the window reports itself done.
  app.Done = [&presenter] { return presenter.ImageReadDone(); };
  app.OnDone = [&loop] { loop.quit(); };
  last = TClock::now();
  lastCpu = ThreadCpu();
  probe.start();
  loop.exec();
  probe.stop();
  // The lists draw what arrived last.
  app.Done = nullptr;
  app.OnDone = nullptr;
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  run.Seconds = Seconds(TClock::now() - start);
  run.ReaderEndSeconds = Seconds(app.DoneAt - start);
  run.MainCpuSeconds = Seconds(ThreadCpu() - startCpu);
  run.LongestEventCpuMs = std::chrono::duration<double, std::milli>(app.LongestCpu).count();
  run.LongestEventCpuWhat = app.LongestCpuWhat;
  run.LongestEventMs = std::chrono::duration<double, std::milli>(app.Longest).count();
  run.LongestGapMs = std::chrono::duration<double, std::milli>(gap).count();
  run.LongestGapCpuMs = std::chrono::duration<double, std::milli>(gapCpu).count();
  return run;
}

// The reader's threads with a sink that takes every result at once: its cost without a window.
double TimeReaderAlone(const std::vector<std::string>& paths, int cell) {
  struct TSink : IImageReadSink {
    TImageRead* Reader = nullptr;
    std::size_t Count = 0;
    void ThumbnailRead(TReadThumbnail) override {
      ++Count;
      Reader->Delivered();
    }
    void ImageReadEnded() override {}
  } sink;
  std::vector<TImageReadJob> jobs;
  for (std::size_t i = 0; i < paths.size(); ++i)
    jobs.push_back({static_cast<TEntryId>(i), paths[i], PictureFormatOfName(paths[i], true)});
  const auto start = TClock::now();
  TImageRead reader(std::move(jobs), {cell, cell, 1.0}, NativePictureFiles(), sink);
  sink.Reader = &reader;
  reader.Resume();
  reader.WaitFor();
  return Seconds(TClock::now() - start);
}

struct TWindow {
  test::TTestStore Store;
  test::TRootedStore Rooted{Store.Backend(), Store.Root()};
  std::unique_ptr<IFileFacts> Files = NativeFileFacts();
  std::unique_ptr<IPathRules> Paths = NativePathRules();
  std::unique_ptr<IUserLocale> Locale = UserLocale();
  std::unique_ptr<TDualListDlg> Presenter;
  std::unique_ptr<TDualListDlgView> View;

  TWindow(const std::string& folder, int cell) {
    {
      std::optional<TStoreKey> key = TStore(Rooted).OpenKey(layout::SettingsKey, true);
      key->WriteBool("WinDir", false);
      key->WriteString("Directories", folder);
      key->WriteInteger("IconSizeX", cell);
      key->WriteInteger("IconSizeY", cell);
    }
    Presenter = std::make_unique<TDualListDlg>(TSetupEnv{Rooted, *Files, *Paths, *Locale}, TLanguage::German);
    View = std::make_unique<TDualListDlgView>(*Presenter);
    View->show();
    if (!QTest::qWaitForWindowExposed(View.get()))
      throw std::runtime_error("the window did not appear");
    while (Presenter->Catalogue().CatalogueList.Count() == 0 || !Presenter->ImageReadDone())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  std::vector<std::string> CataloguePaths() const {
    std::vector<std::string> paths;
    for (std::size_t k = 0; k < Presenter->Catalogue().CatalogueList.Count(); ++k)
      paths.push_back(Presenter->Catalogue().CatalogueList[k].FullPath());
    return paths;
  }
};

std::uint64_t HeapInUse() { return mallinfo2().uordblks; }

std::uint64_t ResidentBytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
      resident = 0;
    std::fclose(f);
  }
  return static_cast<std::uint64_t>(resident) * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

int Run(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  test::TTempDir dir;
  const std::string big = dir.Path() + "/big";
  const std::string small = dir.Path() + "/small";
  mkdir(big.c_str(), 0700);
  mkdir(small.c_str(), 0700);

  std::printf("writing 1000 bitmaps of 1920x1080 into %s ...\n", big.c_str());
  std::uint64_t bytes = 0;
  const TKind kinds[] = {TKind::Rgb24, TKind::Indexed8, TKind::Rle8};
  std::vector<std::uint8_t> templates[3];
  for (int k = 0; k < 3; ++k)
    templates[k] = MakeBitmap(kinds[k], 1920, 1080, k);
  for (int i = 0; i < 1000; ++i) {
    std::vector<std::uint8_t>& file = templates[i % 3];
    // Every file's own bytes: a palette entry of the 8-bit ones, pixels of the others (a byte of a
    // run-length stream could end it).
    if (kinds[i % 3] == TKind::Rgb24) {
      file.back() = std::uint8_t(i);
      file[file.size() / 2] = std::uint8_t(i >> 3);
    } else {
      file[54 + static_cast<std::size_t>(i % 256) * 4] = std::uint8_t(i >> 2);
    }
    char name[32];
    std::snprintf(name, sizeof name, "/bild%04d.bmp", i);
    WriteFile(big + name, file);
    bytes += file.size();
  }
  std::printf("  %.2f GB written\n", static_cast<double>(bytes) / 1e9);

  constexpr int Cell = 32;
  std::vector<double> eventsCpu[2];
  std::string eventCpuWhat[2];
  std::vector<double> readerEnd[2], readerAlone[2];
  std::vector<double> window[2], mainCpu[2], alone[2], events[2], gaps[2], gapsCpu[2], residentShare[2];
  {
    TWindow w(big, Cell);
    const std::vector<std::string> paths = w.CataloguePaths();
    std::printf("catalogue: %zu pictures, screen ratio %.2f\n", paths.size(), w.View->devicePixelRatioF());
    for (int r = 0; r < runs; ++r) {
      for (int cold = 1; cold >= 0; --cold) {
        auto prepare = [&] {
          if (cold)
            residentShare[cold].push_back(DropFromCache(paths));
          else
            Warm(paths);
        };
        prepare();
        const TWindowRun run = TimeWindow(static_cast<TTimedApplication&>(*qApp), *w.Presenter, Cell);
        if (w.Presenter->ImageList().Count() != paths.size())
          std::fprintf(stderr, "the window has %zu thumbnails\n", w.Presenter->ImageList().Count());
        window[cold].push_back(run.Seconds);
        mainCpu[cold].push_back(run.MainCpuSeconds);
        readerEnd[cold].push_back(run.ReaderEndSeconds);
        if (eventsCpu[cold].empty() || run.LongestEventCpuMs > *std::max_element(eventsCpu[cold].begin(), eventsCpu[cold].end()))
          eventCpuWhat[cold] = run.LongestEventCpuWhat;
        eventsCpu[cold].push_back(run.LongestEventCpuMs);
        events[cold].push_back(run.LongestEventMs);
        gaps[cold].push_back(run.LongestGapMs);
        gapsCpu[cold].push_back(run.LongestGapCpuMs);
        prepare();
        alone[cold].push_back(TimeDecoderAlone(paths, Cell));
        prepare();
        readerAlone[cold].push_back(TimeReaderAlone(paths, Cell));
      }
    }
  }
  for (int cold = 1; cold >= 0; --cold) {
    std::printf("\n%s cache (%d runs, medians):\n", cold ? "cold" : "warm", runs);
    if (cold)
      std::printf("  pages still resident after dropping: %.1f%%\n", 100 * Median(residentShare[1]));
    const double w = Median(window[cold]), a = Median(alone[cold]);
    std::printf("  window, every thumbnail shown: %.3f s\n", w);
    std::printf("  decoder alone, one thread:     %.3f s\n", a);
    std::printf("  main thread's CPU time while the window read them: %.3f s\n", Median(mainCpu[cold]));
    std::printf("  of the window's time, until the reader's end was handled: %.3f s\n", Median(readerEnd[cold]));
    std::printf("  the reader without a window (its threads only): %.3f s\n", Median(readerAlone[cold]));
    std::printf("  ratio: %.2f (goal at most 1.2)\n", w / a);
    std::printf("  longest event on the main thread, wall clock: %.2f ms (worst run %.2f ms)\n", Median(events[cold]),
                *std::max_element(events[cold].begin(), events[cold].end()));
    auto worst = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };
    std::printf("  longest event by the main thread's CPU time: %.2f ms (worst run %.2f ms, %s)\n",
                Median(eventsCpu[cold]), worst(eventsCpu[cold]), eventCpuWhat[cold].c_str());
    std::printf("  longest gap between 1 ms timer ticks, wall clock: %.2f ms (worst run %.2f ms)\n", Median(gaps[cold]),
                worst(gaps[cold]));
    std::printf("  most main-thread CPU time between two ticks:      %.2f ms (worst run %.2f ms)\n",
                Median(gapsCpu[cold]), worst(gapsCpu[cold]));
  }

  // Memory: 10,000 thumbnails of 128x128 from small pictures.
  std::printf("\nwriting 10000 bitmaps of 160x120 ...\n");
  for (int i = 0; i < 10000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/klein%05d.bmp", i);
    WriteFile(small + name, MakeBitmap(TKind::Rgb24, 160, 120, i));
  }
  {
    TWindow w(small, 128);
    const TImageList& images = w.Presenter->ImageList();
    // Without its reader before either measure, so that only the thumbnails differ between them.
    w.Presenter->DetachImageReadView();
    malloc_trim(0);
    const std::uint64_t heapFull = HeapInUse(), residentFull = ResidentBytes();
    const std::size_t count = images.Count();
    const double pixelBytes = static_cast<double>(count) * images.DeviceWidth() * images.DeviceHeight() * 4;
    // The same window without its thumbnails: what remains is everything else. With no image view
    // no reader starts to make them anew.
    w.Presenter->SetThumbnailSize(128, 128);
    malloc_trim(0);
    const std::uint64_t heapEmpty = HeapInUse(), residentEmpty = ResidentBytes();
    std::printf("%zu thumbnails of %dx%d device pixels: pixel bytes %.1f MB\n", count, images.DeviceWidth(),
                images.DeviceHeight(), pixelBytes / 1e6);
    std::printf("  heap in use for them: %.1f MB (%.3f of the pixel bytes)\n",
                static_cast<double>(heapFull - heapEmpty) / 1e6, static_cast<double>(heapFull - heapEmpty) / pixelBytes);
    std::printf("  resident memory for them: %.1f MB (%.3f of the pixel bytes)\n",
                static_cast<double>(residentFull - residentEmpty) / 1e6,
                static_cast<double>(residentFull - residentEmpty) / pixelBytes);
  }
  return 0;
}

} // namespace
} // namespace valtura

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  valtura::TTimedApplication app(argc, argv);
  try {
    return valtura::Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "image_read_bench: %s\n", e.what());
    return 1;
  }
}
