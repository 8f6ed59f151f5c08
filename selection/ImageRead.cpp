#include "selection/ImageRead.h"

#include "bitmap/Bitmap.h"
#include "platform/FileReader.h"
#include "selection/ImageEntry.h"
#include "text/Ascii.h"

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

} // namespace

IPictureFiles& NativePictureFiles() {
  static TNativePictureFiles files;
  return files;
}

bool HasBitmapName(std::string_view name) {
  const auto dot = name.rfind('.');
  return dot != std::string_view::npos && AsciiEqualNoCase(name.substr(dot), ".BMP");
}

TImageRead::TImageRead(std::vector<TImageReadJob> jobs, TThumbnailCell cell, IPictureFiles& files,
                       IImageReadSink& sink)
    : Jobs(std::move(jobs)), Cell(cell), Files(files), Sink(sink) {}

TImageRead::~TImageRead() {
  Terminate();
  WaitFor();
}

void TImageRead::Resume() {
  if (!Thread.joinable())
    Thread = std::thread([this] { Execute(); });
}

void TImageRead::Terminate() {
  {
    const std::lock_guard lock(Mutex);
    Stop.store(true, std::memory_order_release);
  }
  Room.notify_all();
}

void TImageRead::WaitFor() {
  if (Thread.joinable() && Thread.get_id() != std::this_thread::get_id())
    Thread.join();
}

void TImageRead::Delivered() {
  {
    const std::lock_guard lock(Mutex);
    if (Undelivered > 0)
      --Undelivered;
  }
  Room.notify_all();
}

bool TImageRead::WaitForRoom() {
  std::unique_lock lock(Mutex);
  Room.wait(lock, [this] { return Undelivered < MaxUndelivered || Terminated(); });
  if (Terminated())
    return false;
  ++Undelivered;
  return true;
}

TReadThumbnail TImageRead::Read(const TImageReadJob& job) {
  TReadThumbnail result;
  result.Id = job.Id;
  if (!HasBitmapName(job.Path))
    return result;
  try {
    const std::unique_ptr<IByteSource> source = Files.Open(job.Path);
    if (!source)
      return result;
    TBmpResult<TThumbnail> thumbnail = MakeThumbnail(*source, Cell.Width, Cell.Height, Cell.PixelRatio);
    if (!thumbnail)
      return result;
    result.Decoded = true;
    result.SizeText = SizeText(thumbnail->Info);
    result.DepthText = std::string(ColourDepthText(thumbnail->Info));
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
  for (const TImageReadJob& job : Jobs) {
    if (Terminated())
      break;
    TReadThumbnail thumbnail = Read(job);
    if (!WaitForRoom())
      break;
    try {
      Sink.ThumbnailRead(std::move(thumbnail));
    } catch (const std::exception&) {
      break;
    }
  }
  Sink.ImageReadEnded();
}

} // namespace valtura
