// The thumbnail reader with the selection window's presenter: a view that queues the reader's
// calls as a window's event loop would, pictures made in memory (one colour each, so a thumbnail
// shows whose it is), and a gate that holds the reader inside a picture while the test changes
// the window under it.

#include "selection/ImageRead.h"
#include "selection/SetupDlg.h"
#include "tests/bitmap/BmpFixtures.h"
#include "tests/selection/Fakes.h"
#ifdef PICTURE_FIXTURES
#include "tests/picture/PictureFixtures.h"
#endif
#include "tests/selection/RecordingView.h"
#include "tests/selection/TestLists.h"
#include "tests/support/RootedStore.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

namespace valtura {
namespace {

using namespace std::chrono_literals;

// The window's event loop in miniature: the reader's calls wait in a queue until the main thread
// processes its events; once the window is gone they are dropped.
class TQueueingImageView : public IImageReadView {
public:
  TDualListDlg* Window = nullptr;
  double Ratio = 1.0;
  std::vector<bool> Busy;
  int Scrolls = 0;
  int Redraws = 0;
  // Run at every processing of events, before the queue; a test releases its gate here.
  std::function<void()> OnProcess;

  void ThumbnailRead(TReadThumbnail thumbnail) override {
    Post([this, t = std::move(thumbnail)]() mutable { Window->ImageReadThumbnail(std::move(t)); });
  }
  void ImageReadEnded() override {
    Post([this] { Window->ImageReadTerminate(); });
  }
  double PixelRatio() const override { return Ratio; }
  void ShowImageReadBusy(bool busy) override { Busy.push_back(busy); }
  void ScrollListsToTop() override { ++Scrolls; }
  void ShowImageList(const TImageList&) override { ++Redraws; }
  void ProcessPendingMessages() override {
    if (OnProcess)
      OnProcess();
    for (;;) {
      std::function<void()> call;
      {
        const std::lock_guard lock(Mutex);
        if (Queue.empty())
          return;
        call = std::move(Queue.front());
        Queue.pop_front();
      }
      call();
    }
  }
  // The window is gone: what is still queued never runs.
  void Drop() {
    const std::lock_guard lock(Mutex);
    Queue.clear();
  }
  std::size_t Queued() {
    const std::lock_guard lock(Mutex);
    return Queue.size();
  }

private:
  void Post(std::function<void()> call) {
    const std::lock_guard lock(Mutex);
    Queue.push_back(std::move(call));
  }
  std::mutex Mutex;
  std::deque<std::function<void()>> Queue;
};

// Pictures in memory by lower-cased path. Opening a held path waits until the gate opens.
class TMemoryPictures : public IPictureFiles {
public:
  void Add(const std::string& path, std::vector<std::uint8_t> bytes) { Files[AsciiLower(path)] = std::move(bytes); }
  std::unique_ptr<IByteSource> Open(const std::string& path) override {
    {
      std::unique_lock lock(Mutex);
      Opened.push_back(path);
      if (AsciiLower(path) == Held) {
        Reached = true;
        Changed.notify_all();
        Changed.wait(lock, [this] { return Released; });
      }
    }
    const auto found = Files.find(AsciiLower(path));
    if (found == Files.end())
      return nullptr;
    return std::make_unique<TMemorySource>(found->second);
  }
  void Hold(const std::string& path) {
    const std::lock_guard lock(Mutex);
    Held = AsciiLower(path);
    Reached = Released = false;
  }
  // Waits until the reader is inside the held picture.
  bool WaitUntilHeld() {
    std::unique_lock lock(Mutex);
    return Changed.wait_for(lock, 10s, [this] { return Reached; });
  }
  void Release() {
    {
      const std::lock_guard lock(Mutex);
      Released = true;
    }
    Changed.notify_all();
  }
  std::vector<std::string> OpenedPaths() {
    const std::lock_guard lock(Mutex);
    return Opened;
  }

private:
  std::map<std::string, std::vector<std::uint8_t>> Files;
  std::mutex Mutex;
  std::condition_variable Changed;
  std::string Held;
  bool Reached = false;
  bool Released = false;
  std::vector<std::string> Opened;
};

std::vector<std::uint8_t> SolidBmp(std::int32_t width, std::int32_t height, std::uint32_t rgb) {
  test::TBmpLayout layout;
  layout.Width = width;
  layout.Height = height;
  layout.BitCount = 24;
  layout.Pixels = test::PackRows(width, height, 24, false, [rgb](std::int32_t, std::int32_t) { return rgb; });
  return test::BuildBmp(layout);
}

// Every row one run of palette colour 0, then the end-of-bitmap mark.
std::vector<std::uint8_t> SolidRle8Bmp(std::int32_t width, std::int32_t height, std::uint32_t rgb) {
  test::TBmpLayout layout;
  layout.Width = width;
  layout.Height = height;
  layout.BitCount = 8;
  layout.Compression = 1;
  layout.Palette = {rgb};
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t left = width; left > 0; left -= 255)
      layout.Pixels.insert(layout.Pixels.end(), {static_cast<std::uint8_t>(std::min(left, 255)), 0});
    layout.Pixels.insert(layout.Pixels.end(), {0, 0});
  }
  layout.Pixels.insert(layout.Pixels.end(), {0, 1});
  return test::BuildBmp(layout);
}

constexpr std::uint32_t White = 0xFFFFFFFFu;
constexpr std::uint32_t Opaque(std::uint32_t rgb) { return 0xFF000000u | rgb; }

class ImageReadTest : public ::testing::Test {
protected:
  test::TTestStore Env;
  test::TRootedStore Rooted{Env.Backend(), Env.Root()};
  test::TFakeFiles Files;
  test::TWindowsLikePaths Paths;
  test::TFakeLocale Locale;
  TMemoryPictures Pictures;
  test::TRecordingView View;
  TQueueingImageView ImageView;
  std::unique_ptr<TDualListDlg> Window;
  // The colour of each picture by name.
  std::map<std::string, std::uint32_t> Colours;

  void SetUp() override {
    Window = std::make_unique<TDualListDlg>(TSetupEnv{Rooted, Files, Paths, Locale}, TLanguage::German);
    Window->SetView(View);
    Window->SetImageReadView(ImageView);
    Window->SetPictureFiles(Pictures);
    ImageView.Window = Window.get();
  }
  void TearDown() override {
    if (Window)
      Close();
  }
  // As the view does when it goes: stop and wait for the reader, then drop its queued calls.
  void Close() {
    Window->FormClose();
    Window->DetachImageReadView();
    ImageView.Drop();
    Window.reset();
  }
  void AddPicture(const std::string& folder, const std::string& name, std::uint32_t rgb, std::int32_t width = 64,
                  std::int32_t height = 48) {
    Files.AddFile(folder, name);
    Pictures.Add(folder + name, SolidBmp(width, height, rgb));
    Colours[name] = Opaque(rgb);
  }
  void StoreSequence(const std::vector<std::string>& paths) {
    std::optional<TStoreKey> key = TStore(Rooted).OpenKey(layout::SequenceKey, true);
    for (std::size_t i = 0; i < paths.size(); ++i)
      key->WriteString(std::to_string(i + 1), paths[i]);
  }
  void Settings(int width, int height, const std::string& directories = {}) {
    std::optional<TStoreKey> key = TStore(Rooted).OpenKey(layout::SettingsKey, true);
    key->WriteInteger("IconSizeX", width);
    key->WriteInteger("IconSizeY", height);
    if (!directories.empty()) {
      key->WriteBool("WinDir", false);
      key->WriteString("Directories", directories);
    }
  }
  void Open() {
    Window->FormCreate();
    Window->FormShow();
    Window->FormActivate();
  }
  // The main thread's event loop until the reader has ended.
  void RunUntilDone() {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!Window->ImageReadDone()) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the reader did not end";
      ImageView.ProcessPendingMessages();
      std::this_thread::sleep_for(1ms);
    }
    ImageView.ProcessPendingMessages();
  }
  // The thumbnail of an entry: its cell's top-left pixel, or 0 when it has none.
  std::uint32_t ThumbnailColour(const TImageEntry& entry) const {
    const auto k = static_cast<std::size_t>(entry.ThumbnailIndex);
    return k < Window->ImageList().Count() ? Window->ImageList()[k][0] : 0;
  }
  // Every catalogued entry has thumbnail index = catalogue position, and its thumbnail is its
  // own picture's colour (white for a picture without one).
  void ExpectEveryThumbnailIsItsOwn() {
    const TCatalogueList& catalogue = Window->Catalogue().CatalogueList;
    ASSERT_EQ(Window->ImageList().Count(), catalogue.Count());
    for (std::size_t k = 0; k < catalogue.Count(); ++k) {
      const TImageEntry& entry = catalogue[k];
      EXPECT_EQ(entry.ThumbnailIndex, static_cast<int>(k)) << entry.Name;
      const auto colour = Colours.find(entry.Name);
      EXPECT_EQ(ThumbnailColour(entry), colour == Colours.end() ? White : colour->second) << entry.Name;
    }
  }
};

TEST_F(ImageReadTest, AnEmptyCatalogueEndsTheReaderAtOnceAndTheCursorsReturn) {
  Open();
  EXPECT_FALSE(Window->ImageReadDone());
  RunUntilDone();
  EXPECT_EQ(Window->ImageList().Count(), 0u);
  EXPECT_EQ(ImageView.Busy, (std::vector<bool>{true, false}));
  EXPECT_FALSE(Window->ImageReader());
}

TEST_F(ImageReadTest, ColumnsAndThumbnailsComeFromThePicturesAndSkippedOnesKeepTheirPlace) {
  // Bitmaps only: the stored JPEG is no picture the window reads.
  TStore(Rooted).OpenKey(layout::SettingsKey, true)->WriteBool(layout::AllPictureFormatsValue, false);
  AddPicture("C:\\WINDOWS\\", "a.bmp", 0xFF0000, 640, 480);
  Files.AddFile("C:\\WINDOWS\\", "b.bmp");
  Pictures.Add("C:\\WINDOWS\\b.bmp", {'n', 'o', ' ', 'b', 'i', 't', 'm', 'a', 'p'});
  Files.AddFile("C:\\WINDOWS\\", "c.bmp");
  Pictures.Add("C:\\WINDOWS\\c.bmp", SolidRle8Bmp(300, 20, 0x00FF00));
  Colours["c.bmp"] = Opaque(0x00FF00);
  Files.AddFile("D:\\Fotos\\", "urlaub.jpg");
  AddPicture("D:\\Fotos\\", "d.bmp", 0x0000FF, 40, 60);
  StoreSequence({"D:\\Fotos\\urlaub.jpg", "D:\\Fotos\\d.bmp"});
  Open();
  RunUntilDone();

  const TCatalogueList& catalogue = Window->Catalogue().CatalogueList;
  ASSERT_EQ(catalogue.Count(), 5u);
  const std::map<std::string, std::pair<std::string, std::string>> columns = {
      {"urlaub.jpg", {"?x?", "?"}}, {"d.bmp", {"40x60", "24bit"}}, {"a.bmp", {"640x480", "24bit"}},
      {"b.bmp", {"?x?", "?"}}, {"c.bmp", {"300x20", "Ger\xC3\xA4t"}}};
  for (std::size_t k = 0; k < catalogue.Count(); ++k) {
    const auto& [size, depth] = columns.at(catalogue[k].Name);
    EXPECT_EQ(catalogue[k].Columns[ColSize], size) << catalogue[k].Name;
    EXPECT_EQ(catalogue[k].Columns[ColDepth], depth) << catalogue[k].Name;
  }
  ExpectEveryThumbnailIsItsOwn();
  // A name that is no bitmap's is not even opened.
  for (const std::string& path : Pictures.OpenedPaths())
    EXPECT_EQ(path.find(".jpg"), std::string::npos) << path;
}

// Sorted by size or depth before the reader has read anything: as it fills those texts in, each
// picture takes its place, and a picture moved back from the sequence afterwards finds a list in
// order.
TEST_F(ImageReadTest, ASourceListSortedBySizeOrDepthTakesTheReadTextsIntoItsOrder) {
  // A picture of `bits` per pixel (with a palette up to 8) in one colour.
  auto picture = [](std::int32_t width, std::int32_t height, std::uint16_t bits) {
    test::TBmpLayout layout;
    layout.Width = width;
    layout.Height = height;
    layout.BitCount = bits;
    if (bits <= 8)
      layout.Palette.assign(std::size_t{1} << bits, 0x336699);
    layout.Pixels = test::PackRows(width, height, bits, false, [](std::int32_t, std::int32_t) { return 0u; });
    return test::BuildBmp(layout);
  };
  struct TCase {
    int Column;
    std::vector<std::string> Expected;
  };
  // By name a, b, c, d; m comes from the sequence.
  const TCase cases[] = {
      {1, {"b.bmp", "c.bmp", "m.bmp", "d.bmp", "a.bmp"}},
      {2, {"c.bmp", "d.bmp", "b.bmp", "m.bmp", "a.bmp"}},
  };
  Files.AddFile("C:\\WINDOWS\\", "a.bmp");
  Pictures.Add("C:\\WINDOWS\\a.bmp", picture(300, 200, 24));
  Files.AddFile("C:\\WINDOWS\\", "b.bmp");
  Pictures.Add("C:\\WINDOWS\\b.bmp", picture(10, 10, 8));
  Files.AddFile("C:\\WINDOWS\\", "c.bmp");
  Pictures.Add("C:\\WINDOWS\\c.bmp", picture(64, 48, 1));
  Files.AddFile("C:\\WINDOWS\\", "d.bmp");
  Pictures.Add("C:\\WINDOWS\\d.bmp", picture(200, 100, 4));
  Files.AddFile("D:\\Fotos\\", "m.bmp");
  Pictures.Add("D:\\Fotos\\m.bmp", picture(100, 100, 8));
  StoreSequence({"D:\\Fotos\\m.bmp"});
  for (const TCase& c : cases) {
    if (!Window)
      SetUp();
    Open();
    Window->SrcListColumnClick(c.Column);
    RunUntilDone();
    ASSERT_EQ(Window->DstList().Count(), 1u);
    EXPECT_EQ(Window->DstList()[0].Columns[ColDepth], "8bit");
    Window->List(TListSide::Sequence).SetSelected(0, true);
    Window->ExcludeBtnClick();
    EXPECT_EQ(test::Names(Window->SrcList()), c.Expected) << "column " << c.Column;
    Close();
  }
}

TEST_F(ImageReadTest, ThePictureFillsTheCellInOneDirectoryAtItsTopLeftAtEverySizeAndDensity) {
  // A picture a quarter as high as wide, and one of 64x33 whose fit rounds a half.
  AddPicture("C:\\WINDOWS\\", "breit.bmp", 0x102030, 128, 32);
  AddPicture("C:\\WINDOWS\\", "halb.bmp", 0x405060, 64, 33);
  struct TCase {
    int Width, Height;
    double Ratio;
    int BreitW, BreitH, HalbW, HalbH;  // device pixels of the drawn part
  };
  const TCase cases[] = {
      {32, 32, 1.0, 32, 8, 32, 16},
      {48, 32, 1.0, 48, 12, 48, 25},  // 48*33/64 = 24.75
      {16, 16, 1.0, 16, 4, 16, 8},    // 16*33/64 = 8.25
      {128, 128, 1.0, 128, 32, 128, 66},
      {32, 32, 2.0, 64, 16, 64, 32},  // the logical fit 32x16, not the fit of a 64x64 cell (64x33)
      {48, 32, 1.5, 72, 18, 72, 38},  // 12 * 1.5 = 18; 25 * 1.5 = 37.5 -> 38
  };
  Open();
  RunUntilDone();
  for (const TCase& c : cases) {
    ImageView.Ratio = c.Ratio;
    Window->SetThumbnailSize(c.Width, c.Height);
    RunUntilDone();
    const TImageList& images = Window->ImageList();
    ASSERT_EQ(images.Count(), 2u);
    EXPECT_EQ(images.Width(), c.Width);
    EXPECT_EQ(images.PixelRatio(), c.Ratio);
    const int w = images.DeviceWidth();
    for (const auto& [name, drawnW, drawnH] : {std::tuple{"breit.bmp", c.BreitW, c.BreitH},
                                               std::tuple{"halb.bmp", c.HalbW, c.HalbH}}) {
      const TThumbnailPixels& cell = images[static_cast<std::size_t>(Window->SrcList()[name == std::string("breit.bmp") ? 0 : 1].ThumbnailIndex)];
      ASSERT_EQ(cell.size(), static_cast<std::size_t>(w * images.DeviceHeight()));
      int width = 0, height = 0;
      while (width < w && cell[static_cast<std::size_t>(width)] != White)
        ++width;
      while (height < images.DeviceHeight() && cell[static_cast<std::size_t>(height * w)] != White)
        ++height;
      EXPECT_EQ(width, drawnW) << name << " in " << c.Width << "x" << c.Height << "@" << c.Ratio;
      EXPECT_EQ(height, drawnH) << name << " in " << c.Width << "x" << c.Height << "@" << c.Ratio;
      EXPECT_EQ(cell.back(), White) << "the rest of the cell stays white";
      EXPECT_EQ(cell[0], Colours[name]);
    }
  }
}

TEST_F(ImageReadTest, AScreenOfAnotherDensityGetsEveryThumbnailMadeAnewForIt) {
  AddPicture("C:\\WINDOWS\\", "a.bmp", 0x123456);
  AddPicture("C:\\WINDOWS\\", "b.bmp", 0x654321);
  ImageView.Ratio = 2.0;
  Window->PixelRatioChanged();
  EXPECT_TRUE(Window->ImageReadDone()) << "nothing to redo before the initial load";
  ImageView.Ratio = 1.0;
  Open();
  RunUntilDone();
  ASSERT_EQ(Window->ImageList()[0].size(), 32u * 32u);
  ImageView.Ratio = 2.0;
  Window->PixelRatioChanged();
  RunUntilDone();
  EXPECT_EQ(Window->ImageList().PixelRatio(), 2.0);
  EXPECT_EQ(Window->ImageList().Width(), 32) << "the logical size stays";
  for (std::size_t k = 0; k < Window->ImageList().Count(); ++k)
    EXPECT_EQ(Window->ImageList()[k].size(), 64u * 64u);
  ExpectEveryThumbnailIsItsOwn();
}

TEST_F(ImageReadTest, PicturesMovedWhileThumbnailsAreMadeKeepTheirOwn) {
  for (int i = 0; i < 6; ++i)
    AddPicture("C:\\WINDOWS\\", "p" + std::to_string(i) + ".bmp", 0x010101u * static_cast<std::uint32_t>(i + 1) * 20);
  Pictures.Hold("C:\\WINDOWS\\p2.bmp");
  Open();
  ASSERT_TRUE(Pictures.WaitUntilHeld());
  ImageView.ProcessPendingMessages();
  // While the reader is inside p2: p4 and p1 go to the sequence, p0 to its end, p5 to its top,
  // and the source list is sorted by another column.
  for (const std::string name : {"p4.bmp", "p1.bmp", "p0.bmp", "p5.bmp"}) {
    TEntryList& source = Window->List(TListSide::Source);
    for (std::size_t row = 0; row < source.Count(); ++row)
      source.SetSelected(row, source[row].Name == name);
    Window->DstListDragDrop(TListSide::Source, name == "p5.bmp" ? 0 : -1);
  }
  Window->SrcListColumnClick(3);
  Pictures.Release();
  RunUntilDone();
  EXPECT_EQ(test::Names(Window->DstList()), (std::vector<std::string>{"p5.bmp", "p4.bmp", "p1.bmp", "p0.bmp"}));
  ExpectEveryThumbnailIsItsOwn();
  for (std::size_t row = 0; row < Window->DstList().Count(); ++row)
    EXPECT_EQ(Window->DstList()[row].Columns[ColSize], "64x48");
}

TEST_F(ImageReadTest, ChangingTheSizeWhileTheReaderRunsMakesEveryThumbnailAnewInTheNewSize) {
  for (int i = 0; i < 5; ++i)
    AddPicture("C:\\WINDOWS\\", "p" + std::to_string(i) + ".bmp", 0x203040u + static_cast<std::uint32_t>(i));
  Pictures.Hold("C:\\WINDOWS\\p3.bmp");
  Open();
  ASSERT_TRUE(Pictures.WaitUntilHeld());
  // The stored size, as the settings dialog's commit leaves it; the wait for the reader lets it
  // finish the picture it is in.
  Settings(48, 40);
  ImageView.OnProcess = [this] { Pictures.Release(); };
  EXPECT_TRUE(Window->UpdateThumbnailSize());
  EXPECT_EQ(ImageView.Scrolls, 1);
  EXPECT_EQ(View.Thumbnails, (TSize{48, 40}));
  RunUntilDone();
  EXPECT_EQ(Window->ImageList().Width(), 48);
  EXPECT_EQ(Window->ImageList().Height(), 40);
  ExpectEveryThumbnailIsItsOwn();
  for (std::size_t k = 0; k < Window->ImageList().Count(); ++k)
    EXPECT_EQ(Window->ImageList()[k].size(), 48u * 40u);
  // The same size again changes nothing and starts no reader.
  EXPECT_FALSE(Window->UpdateThumbnailSize());
  EXPECT_FALSE(Window->UpdateThumbnailSize(TSize{48, 40}));
  EXPECT_TRUE(Window->ImageReadDone());
  // Sizes the settings dialog does not offer keep the current ones, each side on its own.
  Settings(1024, 15);
  EXPECT_FALSE(Window->UpdateThumbnailSize());
  EXPECT_FALSE(Window->UpdateThumbnailSize(TSize{256, 40}));
  Settings(1024, 128);
  EXPECT_TRUE(Window->UpdateThumbnailSize());
  EXPECT_EQ(View.Thumbnails, (TSize{48, 128}));
  RunUntilDone();
}

TEST_F(ImageReadTest, DirectoriesRemovedAndAddedBeforeTheReaderReachesTheEndKeepEveryThumbnailWithItsPicture) {
  AddPicture("C:\\WINDOWS\\", "w1.bmp", 0x110000);
  AddPicture("C:\\WINDOWS\\", "w2.bmp", 0x220000);
  AddPicture("D:\\Alt\\", "a1.bmp", 0x001100);
  AddPicture("D:\\Alt\\", "a2.bmp", 0x002200);
  AddPicture("D:\\Alt\\", "a3.bmp", 0x003300);
  AddPicture("E:\\", "root.bmp", 0x000011);
  AddPicture("F:\\Neu\\", "n1.bmp", 0x000022);
  AddPicture("F:\\Neu\\", "n2.bmp", 0x000033);
  StoreSequence({"D:\\Alt\\a2.bmp"});
  Settings(32, 32, "C:\\WINDOWS\r\nD:\\Alt\r\nE:\\");
  // Catalogue order: a2 (sequence), w1, w2, a1, a3, root.
  Pictures.Hold("D:\\Alt\\a1.bmp");
  Open();
  ASSERT_TRUE(Pictures.WaitUntilHeld());
  ImageView.OnProcess = [this] { Pictures.Release(); };
  // D:\Alt is dropped; C:\WINDOWS comes again in another case with a closing backslash, E:\ stays,
  // F:\Neu is new.
  Window->SetSearchDirectories({"c:\\windows\\", "E:\\", "F:\\Neu"});
  RunUntilDone();
  EXPECT_EQ(test::Names(Window->DstList()), (std::vector<std::string>{"a2.bmp"}));
  EXPECT_EQ(test::Names(Window->SrcList()),
            (std::vector<std::string>{"n1.bmp", "n2.bmp", "root.bmp", "w1.bmp", "w2.bmp"}));
  EXPECT_EQ(Window->Catalogue().CatalogueList.Count(), 6u);
  ExpectEveryThumbnailIsItsOwn();
  EXPECT_EQ(Window->MoveButtons().IncludeBtn, true);

  // Removing every directory empties the source list; the sequence keeps its picture and thumbnail.
  Window->SetSearchDirectories({});
  RunUntilDone();
  EXPECT_EQ(Window->SrcList().Count(), 0u);
  EXPECT_EQ(test::Names(Window->DstList()), (std::vector<std::string>{"a2.bmp"}));
  ExpectEveryThumbnailIsItsOwn();
  EXPECT_EQ(Window->MoveButtons().IncludeBtn, false);
}

TEST_F(ImageReadTest, AChangedDirectoryWithTheSameSizeReadsOnlyTheNewPictures) {
  AddPicture("C:\\WINDOWS\\", "w1.bmp", 0x110000);
  AddPicture("F:\\Neu\\", "n1.bmp", 0x000022);
  Open();
  RunUntilDone();
  const std::size_t opened = Pictures.OpenedPaths().size();
  Window->SetSearchDirectories({"C:\\WINDOWS", "F:\\Neu"});
  RunUntilDone();
  EXPECT_EQ(Pictures.OpenedPaths().size(), opened + 1);
  EXPECT_EQ(Pictures.OpenedPaths().back(), "F:\\Neu\\n1.bmp");
  ExpectEveryThumbnailIsItsOwn();
}

TEST_F(ImageReadTest, ClosingTheWindowWhileTheReaderRunsTouchesNothingAfterwards) {
  for (int i = 0; i < 40; ++i)
    AddPicture("C:\\WINDOWS\\", "p" + std::to_string(i) + ".bmp", 0x303030);
  Pictures.Hold("C:\\WINDOWS\\p10.bmp");
  Open();
  ASSERT_TRUE(Pictures.WaitUntilHeld());
  // Closing asks the reader to end without waiting; the results it still hands over are dropped.
  Window->FormClose();
  ImageView.ProcessPendingMessages();
  EXPECT_TRUE(Window->ImageReader()->Terminated());
  const std::size_t thumbnails = Window->ImageList().Count();
  // The view goes while the reader is still inside a picture: it waits for the reader's thread.
  std::thread release([this] {
    std::this_thread::sleep_for(20ms);
    Pictures.Release();
  });
  Window->DetachImageReadView();
  release.join();
  EXPECT_FALSE(Window->ImageReader());
  EXPECT_EQ(Window->ImageList().Count(), thumbnails);
  ImageView.Drop();
  Window.reset();
}

TEST_F(ImageReadTest, ClosingWithResultsStillQueuedDropsThem) {
  for (int i = 0; i < 200; ++i)
    AddPicture("C:\\WINDOWS\\", "p" + std::to_string(i) + ".bmp", 0x303030);
  Open();
  // The main thread processes nothing: the reader fills its share of the queue and waits.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  const std::size_t ahead = Window->ImageReader()->MaxUndelivered();
  while (ImageView.Queued() < ahead && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(1ms);
  std::this_thread::sleep_for(10ms);
  EXPECT_EQ(ImageView.Queued(), ahead) << "a busy main thread is not flooded";
  Close();
}

TEST(ImageReadOrder, ResultsComeInTheOrderOfTheJobsWhateverFinishesFirst) {
  TMemoryPictures pictures;
  std::vector<TImageReadJob> jobs;
  for (TEntryId id = 0; id < 8; ++id) {
    const std::string path = "C:\\p\\" + std::to_string(id) + ".bmp";
    pictures.Add(path, SolidBmp(4, 4, id));
    jobs.push_back({id * 10, path, TPictureFormat::Bitmap});
  }
  pictures.Hold("C:\\p\\1.bmp");
  // A sink that takes every result at once, from inside the call.
  struct TSink : IImageReadSink {
    TImageRead* Reader = nullptr;
    std::vector<TEntryId> Ids;
    int Ended = 0;
    void ThumbnailRead(TReadThumbnail thumbnail) override {
      Ids.push_back(thumbnail.Id);
      Reader->Delivered();
    }
    void ImageReadEnded() override { ++Ended; }
  } sink;
  TImageRead reader(std::move(jobs), {4, 4, 1.0}, pictures, sink, 3);
  sink.Reader = &reader;
  reader.Resume();
  ASSERT_TRUE(pictures.WaitUntilHeld());
  // The other threads read the later pictures meanwhile.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (pictures.OpenedPaths().size() < 8 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(1ms);
  pictures.Release();
  reader.WaitFor();
  EXPECT_EQ(sink.Ids, (std::vector<TEntryId>{0, 10, 20, 30, 40, 50, 60, 70}));
  EXPECT_EQ(sink.Ended, 1);
}

// The reader on real files through the platform's reader.
TEST(ImageReadOnDisk, ReadsBitmapsThroughThePlatformsFileReader) {
  test::TTempDir dir;
  const std::string path = dir.Path() + "/bild.bmp";
  {
    const std::vector<std::uint8_t> bytes = SolidBmp(8, 4, 0x123456);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
  }
  struct TSink : IImageReadSink {
    std::vector<TReadThumbnail> Results;
    bool Ended = false;
    void ThumbnailRead(TReadThumbnail thumbnail) override { Results.push_back(std::move(thumbnail)); }
    void ImageReadEnded() override { Ended = true; }
  } sink;
  {
    TImageRead reader({{1, path, TPictureFormat::Bitmap}, {2, dir.Path() + "/fehlt.bmp", TPictureFormat::Bitmap}},
                      {4, 4, 2.0}, NativePictureFiles(), sink);
    reader.Resume();
    reader.WaitFor();
  }
  ASSERT_TRUE(sink.Ended);
  ASSERT_EQ(sink.Results.size(), 2u);
  EXPECT_TRUE(sink.Results[0].Decoded);
  EXPECT_EQ(sink.Results[0].SizeText, "8x4");
  ASSERT_EQ(sink.Results[0].Pixels.size(), 64u);
  EXPECT_EQ(sink.Results[0].Pixels[0], Opaque(0x123456));
  EXPECT_EQ(sink.Results[0].Pixels[8 * 4], White) << "8x4 fills 4x2 of the 4x4 cell, 8x4 device pixels";
  EXPECT_EQ(sink.Results[1].Id, 2u);
  EXPECT_FALSE(sink.Results[1].Decoded);
}

#ifdef PICTURE_FIXTURES
// A folder with a picture of every format, read through the system's decoders: with
// AllPictureFormats (absent: on) every picture is listed with its size, depth and thumbnail; once
// it is turned off and the folders are taken over again, only the bitmap stays, and the others are
// not even opened.
TEST_F(ImageReadTest, EveryFormatIsListedWithTheSettingOnAndOnlyTheBitmapWithItOff) {
  const std::string folder = "C:\\Bilder\\";
  Settings(32, 32, "C:\\Bilder");
  AddPicture(folder, "a.bmp", 0xFF0000);
  const std::uint32_t sceneCorner = test::ReadPnm(test::PictureFixture("scene.ppm")).At(0, 0);
  for (const char* name : {"scene.png", "scene.jpg", "scene.webp", "scene.jxl", "scene.svg", "nosize.svg"}) {
    Files.AddFile(folder, name);
    Pictures.Add(folder + name, test::ReadBytes(test::PictureFixture(name)));
  }
  Files.AddFile(folder, "notes.txt");
  Open();
  RunUntilDone();

  struct TExpected {
    std::string Size, Depth;
    std::uint32_t Corner;
  };
  const std::map<std::string, TExpected> expected{
      {"a.bmp", {"64x48", "24bit", Opaque(0xFF0000)}},   {"scene.png", {"96x64", "24bit", sceneCorner}},
      {"scene.jpg", {"96x64", "24bit", sceneCorner}},    {"scene.webp", {"96x64", "24bit", sceneCorner}},
      {"scene.jxl", {"96x64", "24bit", sceneCorner}},    {"scene.svg", {"96x64", "SVG", sceneCorner}},
      {"nosize.svg", {"?x?", "SVG", Opaque(0x59CD90)}},
  };
  const TCatalogueList& catalogue = Window->Catalogue().CatalogueList;
  ASSERT_EQ(catalogue.Count(), expected.size());
  ASSERT_EQ(Window->ImageList().Count(), catalogue.Count());
  for (std::size_t k = 0; k < catalogue.Count(); ++k) {
    const TImageEntry& entry = catalogue[k];
    const TExpected& want = expected.at(entry.Name);
    EXPECT_EQ(entry.Columns[ColSize], want.Size) << entry.Name;
    EXPECT_EQ(entry.Columns[ColDepth], want.Depth) << entry.Name;
    // Within the JPEG's rounding of the corner's colour.
    const std::uint32_t corner = ThumbnailColour(entry);
    for (int shift = 0; shift < 24; shift += 8)
      EXPECT_NEAR(static_cast<int>((corner >> shift) & 0xFF), static_cast<int>((want.Corner >> shift) & 0xFF), 6)
          << entry.Name;
  }

  TStore(Rooted).OpenKey(layout::SettingsKey, true)->WriteBool(layout::AllPictureFormatsValue, false);
  Window->SetSearchDirectories({"C:\\Bilder"});
  RunUntilDone();
  ASSERT_EQ(Window->SrcList().Count(), 1u);
  EXPECT_EQ(Window->Catalogue().Entries[Window->SrcList().IdAt(0)].Name, "a.bmp");
  ExpectEveryThumbnailIsItsOwn();

  // A window opened with the setting off never opens a further format's file.
  Close();
  SetUp();
  const std::size_t openedBefore = Pictures.OpenedPaths().size();
  Open();
  RunUntilDone();
  ASSERT_EQ(Window->Catalogue().CatalogueList.Count(), 1u);
  const std::vector<std::string> opened = Pictures.OpenedPaths();
  EXPECT_EQ(std::vector<std::string>(opened.begin() + static_cast<std::ptrdiff_t>(openedBefore), opened.end()),
            std::vector<std::string>{folder + "a.bmp"});
}
#endif

} // namespace
} // namespace valtura
