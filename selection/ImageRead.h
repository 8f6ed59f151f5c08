#pragma once
// The thumbnail reader: a thread of its own that reads and decodes the pictures of the catalogue
// into thumbnail cells, one after another in catalogue order, and hands each finished one to the
// window. It never touches the window, its lists or the catalogue: it gets the entries' ids and
// paths when it is made, and the window applies each result on its main thread. Free of any
// window toolkit.

#include "bitmap/ByteSource.h"
#include "picture/Picture.h"
#include "selection/EntryList.h"
#include "selection/ImageList.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace valtura {

// A picture to read: its entry, its full path and the format it is read as, all taken on the main
// thread. Without a format (a name of no format the search takes) it is skipped without being opened.
struct TImageReadJob {
  TEntryId Id = 0;
  std::string Path;
  std::optional<TPictureFormat> Format;
};

// What the reader made of one picture.
struct TReadThumbnail {
  TEntryId Id = 0;
  // False for a picture that was skipped (no format, unreadable, not decodable): its
  // columns keep their placeholders and it takes its place in the image list as a white cell.
  bool Decoded = false;
  std::string SizeText;
  std::string DepthText;
  // The cell in device pixels; empty for a skipped picture.
  TThumbnailPixels Pixels;
};

// Opens the pictures' files. Used on the reader's thread.
class IPictureFiles {
public:
  virtual ~IPictureFiles() = default;
  // The bytes of the file at `path`, or nullptr when it cannot be opened.
  virtual std::unique_ptr<IByteSource> Open(const std::string& path) = 0;
};

// Files through the platform's positioned reader.
IPictureFiles& NativePictureFiles();

// Where the reader's results go. Both calls come on one of the reader's threads, one call at a
// time; an implementation runs the window's handlers for them later on the main thread, in the
// order of the calls (a queued call), and drops them once its window is gone.
class IImageReadSink {
public:
  virtual ~IImageReadSink() = default;
  virtual void ThumbnailRead(TReadThumbnail thumbnail) = 0;
  // The last call of a reader, whether it reached the end, was stopped or failed.
  virtual void ImageReadEnded() = 0;
};

// The size of the cells a reader makes.
struct TThumbnailCell {
  int Width = 32;  // logical pixels
  int Height = 32;
  double PixelRatio = 1.0;
};

// True when the picture's name ends in ".bmp" in any case.
bool HasBitmapName(std::string_view name);

// The size column of a picture: "640x480", or UnknownSize for a vector picture without a size.
std::string SizeText(const TPictureFacts& facts);

// Reads the pictures of `jobs` on threads of its own once Resume() is called, and hands the
// results over in the order of `jobs`. Two threads by default: while one waits for the disk, the
// other decodes. No picture is begun more than MaxUndelivered() places after the last one the
// main thread has confirmed with Delivered(), so that a busy main thread is never flooded. Destroying
// it asks it to stop and waits for its threads; the sink must outlive that.
class TImageRead {
public:

  TImageRead(std::vector<TImageReadJob> jobs, TThumbnailCell cell, IPictureFiles& files, IImageReadSink& sink,
             unsigned threads = 2);
  TImageRead(const TImageRead&) = delete;
  TImageRead& operator=(const TImageRead&) = delete;
  ~TImageRead();

  void Resume();
  // The stop request: the reader ends after the picture it is reading and hands nothing more
  // over. Never cleared.
  void Terminate();
  bool Terminated() const { return Stop.load(std::memory_order_acquire); }
  // How far the reader may run ahead of the main thread: enough that a main thread that gets
  // the processor only now and then does not hold it up, few enough that the results it then
  // finds waiting take it a millisecond or two, and a few megabytes of cells at most.
  std::size_t MaxUndelivered() const { return Ahead; }
  // The main thread has taken one result.
  void Delivered();
  // Waits for the threads, which end by themselves at the end of the jobs or after a stop
  // request; the sink gets no call afterwards.
  void WaitFor();

private:
  void Execute();
  TReadThumbnail Read(const TImageReadJob& job);

  const std::vector<TImageReadJob> Jobs;
  const TThumbnailCell Cell;
  IPictureFiles& Files;
  IImageReadSink& Sink;
  const unsigned ThreadCount;
  const std::size_t Ahead;
  std::atomic<bool> Stop{false};
  // Under Mutex: the next job to begin, the results finished out of order, the next one to hand
  // over, how many the main thread has confirmed, and how many threads still run.
  std::mutex Mutex;
  std::condition_variable Room;
  std::size_t NextJob = 0;
  std::vector<std::optional<TReadThumbnail>> Finished;
  std::size_t NextDelivery = 0;
  bool Delivering = false;
  std::size_t Confirmed = 0;
  unsigned Running = 0;
  std::vector<std::thread> Threads;
};

} // namespace valtura
