// Checks the wallpapers that installed Debian packages ship: every picture of a format the lists
// take, in the packages' wallpaper folders, must be listed by the folder search with its size and
// get a thumbnail from the thumbnail reader, and `Valtrun -now` must show it stretched on the root
// window of a private X server, pixel for pixel as the picture decoder decodes it and the tent
// filter stretches that. Prints a table per package and
// format; exits with 1 when any picture fails, 2 when the check cannot run.
//   valtura_shipped_pictures PACKAGE...   (scripts/check-shipped-pictures runs it)

#include "picture/Picture.h"
#include "platform/FileReader.h"
#include "selection/Catalogue.h"
#include "selection/ImageRead.h"
#include "store/Layout.h"
#include "store/Settings.h"
#include "store/Sequence.h"
#include "store/Store.h"
#include "tests/support/Process.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UserStore.h"
#include "tests/support/Xvfb.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace valtura {
namespace {

namespace fs = std::filesystem;

const std::array<const char*, 3> Roots{"/usr/share/backgrounds/", "/usr/share/wallpapers/", "/usr/share/desktop-base/"};
constexpr int ScreenWidth = 800;
constexpr int ScreenHeight = 600;

struct TShipped {
  std::string Package;
  std::string Path;
  std::string Format;
  bool Listed = false;
  bool Shown = false;
  std::string Problem;     // of the list
  std::string ShowProblem; // of the desktop
};

std::string FormatName(const std::string& path) {
  std::string name = fs::path(path).filename().string();
  if (PictureFormatOfName(name, false))
    return "BMP";
  switch (FurtherFormatOfName(name).value_or(TPictureFormat::Bitmap)) {
  case TPictureFormat::Png: return "PNG";
  case TPictureFormat::Jpeg: return "JPEG";
  case TPictureFormat::Webp: return "WebP";
  case TPictureFormat::JpegXl: return "JPEG XL";
  case TPictureFormat::Svg: return "SVG";
  case TPictureFormat::Bitmap: break;
  }
  return "";
}

// The pictures a package ships in the wallpaper folders: regular files, or links to one.
std::vector<TShipped> ShippedPictures(const std::string& package) {
  const test::TRunResult list = test::RunProgram("dpkg-query", {"-L", package});
  if (list.ExitCode != 0) {
    std::fprintf(stderr, "%s is not installed: %s", package.c_str(), list.Errors.c_str());
    std::exit(2);
  }
  std::vector<TShipped> pictures;
  std::istringstream lines(list.Output);
  for (std::string path; std::getline(lines, path);) {
    std::error_code ec;
    if (std::none_of(Roots.begin(), Roots.end(), [&](const char* root) { return path.starts_with(root); }) ||
        !fs::is_regular_file(path, ec))
      continue;
    if (std::string format = FormatName(path); !format.empty())
      pictures.push_back({package, path, format, false, false, {}, {}});
  }
  return pictures;
}

class TNoStore : public IStoreBackend {
public:
  std::unique_ptr<IStoreKey> OpenKey(std::string_view, bool, std::error_code&) override { return nullptr; }
  bool DeleteKey(std::string_view, std::error_code&) override { return false; }
  std::string Location() const override { return "none"; }
};

// Searches the folder as the selection window does with the further formats on (the setting's
// default), reads every entry's thumbnail, and marks the pictures of `pictures` in that folder.
void CheckListed(const std::string& folder, std::vector<TShipped*>& pictures) {
  TNoStore store;
  const auto files = NativeFileFacts();
  const auto paths = NativePathRules();
  const auto locale = UserLocale();
  TCatalogue catalogue(store, *files, *paths, *locale);
  catalogue.AllPictureFormats = true;
  catalogue.SearchDirList = {folder};
  catalogue.ScanDirectories();

  std::vector<TImageReadJob> jobs;
  std::map<std::string, TEntryId> ids;
  for (std::size_t k = 0; k < catalogue.CatalogueList.Count(); ++k) {
    const TImageEntry& entry = catalogue.CatalogueList[k];
    ids[entry.FullPath()] = catalogue.CatalogueList.IdAt(k);
    jobs.push_back({catalogue.CatalogueList.IdAt(k), entry.FullPath(),
                    PictureFormatOfName(entry.Name, catalogue.AllPictureFormats)});
  }
  struct TSink final : IImageReadSink {
    std::map<TEntryId, TReadThumbnail> Read;
    void ThumbnailRead(TReadThumbnail thumbnail) override { Read[thumbnail.Id] = std::move(thumbnail); }
    void ImageReadEnded() override {}
  } sink;
  const std::size_t count = jobs.size();
  const TThumbnailCell cell{DefaultThumbnailSide, DefaultThumbnailSide, 1.0};
  {
    TImageRead reader(std::move(jobs), cell, NativePictureFiles(), sink);
    reader.Resume();
    std::thread confirm([&reader, count] {
      for (std::size_t i = 0; i < count; ++i)
        reader.Delivered();
    });
    reader.WaitFor();
    confirm.join();
  }

  for (TShipped* picture : pictures) {
    const auto id = ids.find(picture->Path);
    if (id == ids.end()) {
      picture->Problem = "not listed by the folder search";
      continue;
    }
    const auto read = sink.Read.find(id->second);
    if (read == sink.Read.end() || !read->second.Decoded) {
      picture->Problem = "no thumbnail";
    } else if (read->second.Pixels.size() != static_cast<std::size_t>(cell.Width * cell.Height)) {
      picture->Problem = "a thumbnail of the wrong size";
    } else if (read->second.SizeText == UnknownSize && picture->Format != "SVG") {
      picture->Problem = "listed without a size";
    } else if (read->second.SizeText.empty() || read->second.DepthText.empty()) {
      picture->Problem = "listed without size or depth";
    } else {
      picture->Listed = true;
    }
  }
}

void CheckShown(TShipped& picture, test::TUserStoreSandbox& store, const test::TEnvironment& environment,
                const std::string& display) {
  const std::vector<TStoredPicture> sequence{{picture.Path, {false, TZoom::Stretched}}};
  TStoreKey key = test::MustOpen(store.Backend(), layout::SequenceKey);
  if (WriteSequence(key, sequence)) {
    picture.ShowProblem = "the store did not take the sequence";
    return;
  }
  test::MustOpen(store.Backend(), layout::SettingsKey).WriteString(layout::CurrentBitmapValue, "");
  const test::TRunResult run = test::RunProgram(test::ProgramPath("Valtrun"), {"-now"}, environment);
  if (run.ExitCode != 0) {
    picture.ShowProblem = "Valtrun -now failed: " + run.Errors;
    return;
  }
  TFileReader file(picture.Path);
  const auto format = PictureFormatOfName(fs::path(picture.Path).filename().string(), true);
  const TResult<TPixelImage> decoded = DecodePictureForSize(file, *format, ScreenWidth, ScreenHeight);
  if (!decoded) {
    picture.ShowProblem = "the decoder refused it: " + decoded.Message();
    return;
  }
  const TPixelImage* reference = &decoded.Value();
  // The root window's pixels as the tent scaling of the decoded picture gives them, within the
  // rounding of one level: any wrong picture, shift, flip or channel order shows.
  const std::string mismatch = test::RootMismatch(display, *reference, TWallpaperMode::Stretched,
                                                  {{0, 0, ScreenWidth, ScreenHeight}});
  if (!mismatch.empty())
    picture.ShowProblem = "the root differs from the decoded picture " + mismatch;
  else
    picture.Shown = true;
}

} // namespace
} // namespace valtura

int main(int argc, char** argv) {
  using namespace valtura;
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PACKAGE...\n", argv[0]);
    return 2;
  }
  std::vector<TShipped> pictures;
  for (int i = 1; i < argc; ++i) {
    std::vector<TShipped> shipped = ShippedPictures(argv[i]);
    pictures.insert(pictures.end(), shipped.begin(), shipped.end());
  }

  std::map<std::string, std::vector<TShipped*>> folders;
  for (TShipped& picture : pictures)
    folders[fs::path(picture.Path).parent_path().string()].push_back(&picture);
  for (auto& [folder, inFolder] : folders)
    CheckListed(folder, inFolder);

  test::TXvfb server(ScreenWidth, ScreenHeight, {});
  if (server.Display().empty()) {
    std::fprintf(stderr, "no X server: %s\n", server.Error().c_str());
    return 2;
  }
  test::TUserStoreSandbox store;
  test::TEnvironment environment = store.Environment();
  // An X11 session without a desktop of its own: the picture goes on the root window.
  environment.insert(environment.end(),
                     {{"DISPLAY", server.Display()}, {"XDG_CURRENT_DESKTOP", ""}, {"WAYLAND_DISPLAY", ""}});
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    // A few minutes for a few hundred pictures: a sign of life now and then.
    if (i % 25 == 0)
      std::fprintf(stderr, "showing %zu of %zu\n", i + 1, pictures.size());
    CheckShown(pictures[i], store, environment, server.Display());
  }

  struct TCounts {
    int Count = 0, Listed = 0, Shown = 0;
  };
  std::map<std::pair<std::string, std::string>, TCounts> table;
  int failures = 0;
  for (const TShipped& picture : pictures) {
    TCounts& counts = table[{picture.Package, picture.Format}];
    ++counts.Count;
    counts.Listed += picture.Listed ? 1 : 0;
    counts.Shown += picture.Shown ? 1 : 0;
    if (!picture.Listed || !picture.Shown) {
      ++failures;
      std::printf("FAILED %s:", picture.Path.c_str());
      for (const std::string* problem : {&picture.Problem, &picture.ShowProblem})
        if (!problem->empty())
          std::printf(" %s;", problem->c_str());
      std::printf("\n");
    }
  }
  std::printf("%-20s %-8s %6s %6s %6s\n", "package", "format", "count", "listed", "shown");
  for (const auto& [key, counts] : table)
    std::printf("%-20s %-8s %6d %6d %6d\n", key.first.c_str(), key.second.c_str(), counts.Count, counts.Listed,
                counts.Shown);
  std::printf("%zu pictures, %d failed\n", pictures.size(), failures);
  return failures == 0 ? 0 : 1;
}
