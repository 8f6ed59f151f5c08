#include "selection/ImageRead.h"

#include "bitmap/Bitmap.h"
#include "platform/FileReader.h"
#include "selection/ImageEntry.h"
#include "text/Ascii.h"

#include <algorithm>

namespace valtura {

namespace {

class TNativePictureFiles final : public IPictureFiles {
public:
  std::unique_ptr<IByteSource> Open(const std::string& path) override {
    auto reader = std::make_unique<TFileReader>(path);
    if (!reader->IsOpen())
      return nullptr;
    return reader;
  }
};

std::size_t AheadFor(const TThumbnailCell& cell) {
  constexpr std::size_t Budget = std::size_t{8} << 20;  // bytes of cells in flight
  const double ratio = cell.PixelRatio > 0 ? cell.PixelRatio : 1.0;
  const auto bytes = static_cast<std::size_t>(std::max(DevicePixels(cell.Width, ratio), 1)) *
                     static_cast<std::size_t>(std::max(DevicePixels(cell.Height, ratio), 1)) * 4;
  return std::clamp<std::size_t>(Budget / bytes, 16, 128);
}

} // namespace

IPictureFiles& NativePictureFiles() {
  static TNativePictureFiles files;
  return files;
}

bool HasBitmapName(std::string_view name) { return PictureFormatOfName(name, false).has_value(); }

std::string SizeText(const TPictureFacts& facts) {
  return facts.HasSize ? std::to_string(facts.Width) + "x" + std::to_string(facts.Height) : UnknownSize;
}

TImageRead::TImageRead(std::vector<TImageReadJob> jobs, TThumbnailCell cell, IPictureFiles& files,
                       IImageReadSink& sink, unsigned threads)
    : Jobs(std::move(jobs)), Cell(cell), Files(files), Sink(sink), ThreadCount(std::max(threads, 1u)),
      Ahead(AheadFor(cell)), Finished(Jobs.size()) {}

TImageRead::~TImageRead() {
  Terminate();
  WaitFor();
}

void TImageRead::Resume() {
  const std::lock_guard lock(Mutex);
  if (!Threads.empty())
    return;
  // One thread is enough for a job or none: the last thread to end tells the sink.
  const auto count = static_cast<unsigned>(std::clamp<std::size_t>(Jobs.size(), 1, ThreadCount));
  Running = count;
  for (unsigned i = 0; i < count; ++i)
    Threads.emplace_back([this] { Execute(); });
}

void TImageRead::Terminate() {
  {
    const std::lock_guard lock(Mutex);
    Stop.store(true, std::memory_order_release);
  }
  Room.notify_all();
}

void TImageRead::WaitFor() {
  std::vector<std::thread> threads;
  {
    const std::lock_guard lock(Mutex);
    threads.swap(Threads);
  }
  for (std::thread& thread : threads)
    if (thread.joinable() && thread.get_id() != std::this_thread::get_id())
      thread.join();
}

void TImageRead::Delivered() {
  {
    const std::lock_guard lock(Mutex);
    ++Confirmed;
  }
  Room.notify_all();
}

TReadThumbnail TImageRead::Read(const TImageReadJob& job) {
  TReadThumbnail result;
  result.Id = job.Id;
  if (!job.Format)
    return result;
  try {
    const std::unique_ptr<IByteSource> source = Files.Open(job.Path);
    if (!source)
      return result;
    TResult<TPictureThumbnail> thumbnail =
        MakePictureThumbnail(*source, *job.Format, Cell.Width, Cell.Height, Cell.PixelRatio);
    if (!thumbnail)
      return result;
    result.Decoded = true;
    result.SizeText = SizeText(thumbnail.Value().Facts);
    result.DepthText = std::move(thumbnail.Value().Facts.DepthText);
    result.Pixels = std::move(thumbnail.Value().Cell.Pixels);
  } catch (const std::exception&) {
    // A cell too large to make or memory running out: the picture is skipped like one that cannot
    // be read, and the reader goes on.
    result = TReadThumbnail();
    result.Id = job.Id;
  }
  return result;
}

void TImageRead::Execute() {
  std::unique_lock lock(Mutex);
  for (;;) {
    Room.wait(lock, [this] {
      return Terminated() || NextJob >= Jobs.size() || NextJob < Confirmed + Ahead;
    });
    if (Terminated() || NextJob >= Jobs.size())
      break;
    const std::size_t index = NextJob++;
    lock.unlock();
    TReadThumbnail thumbnail = Read(Jobs[index]);
    lock.lock();
    Finished[index] = std::move(thumbnail);
    // One thread at a time hands over everything finished from the next one in order on, so the
    // window gets the pictures in catalogue order; the sink is called without the lock held.
    if (Delivering)
      continue;
    Delivering = true;
    while (!Terminated() && NextDelivery < Jobs.size() && Finished[NextDelivery]) {
      TReadThumbnail next = std::move(*Finished[NextDelivery]);
      Finished[NextDelivery].reset();
      ++NextDelivery;
      lock.unlock();
      try {
        Sink.ThumbnailRead(std::move(next));
      } catch (const std::exception&) {
        // The window cannot take more: the reader ends as if it were asked to.
        Terminate();
      }
      lock.lock();
    }
    Delivering = false;
  }
  if (--Running == 0) {
    lock.unlock();
    Sink.ImageReadEnded();
  }
}

} // namespace valtura
