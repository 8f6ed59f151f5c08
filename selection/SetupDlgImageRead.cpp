// The selection window's side of the thumbnail reader: starting, stopping and restarting it,
// applying what it hands over on the main thread, changing the thumbnail size, and taking over a
// new list of picture directories.

#include "selection/SetupDlg.h"

#include "store/Settings.h"
#include "store/Store.h"

#include <thread>
#include <unordered_set>

namespace valtura {

void TDualListDlg::StartImageRead() {
  if (!ImageView || !ImageReadDone)
    return;
  // The screen's density decides the cells' pixels; thumbnails made for another one are made anew.
  if (const double ratio = ImageView->PixelRatio(); ratio > 0 && ratio != ImageList.PixelRatio()) {
    ImageList.Reset(ImageList.Width(), ImageList.Height(), ratio);
    ImageView->ShowImageList(ImageList);
  }
  // The paths are taken here, on the main thread: the reader never looks at an entry.
  std::vector<TImageReadJob> jobs;
  const TCatalogueList& catalogue = Catalogue.CatalogueList;
  for (std::size_t k = ImageList.Count(); k < catalogue.Count(); ++k)
    jobs.push_back({catalogue.IdAt(k), catalogue[k].FullPath()});

  ImageReadDone = false;
  ImageReader = std::make_unique<TImageRead>(
      std::move(jobs), TThumbnailCell{ImageList.Width(), ImageList.Height(), ImageList.PixelRatio()}, *PictureFiles,
      *ImageView);
  ImageView->ShowImageReadBusy(true);
  ImageView->ProcessPendingMessages();
  // Only now: the events just processed may have run a queued call of this window.
  if (ImageReader)
    ImageReader->Resume();
}

void TDualListDlg::StopImageRead() {
  if (ImageReadDone || !ImageReader)
    return;
  ImageReader->Terminate();
  // The reader's end comes as a queued call, which only the main thread's events deliver.
  while (!ImageReadDone && ImageView) {
    ImageView->ProcessPendingMessages();
    std::this_thread::yield();
  }
}

void TDualListDlg::DetachImageReadView() {
  if (ImageReader) {
    ImageReader->Terminate();
    ImageReader->WaitFor();
    ImageReader.reset();
  }
  ImageReadDone = true;
  ImageView = nullptr;
}

void TDualListDlg::RestartImageRead() {
  StopImageRead();
  if (ImageView)
    ImageView->ScrollListsToTop();
  StartImageRead();
}

void TDualListDlg::PixelRatioChanged() {
  // Before the initial load there is nothing to redo; StartImageRead takes the new density.
  if (!Activated || !ImageView || ImageView->PixelRatio() == ImageList.PixelRatio())
    return;
  RestartImageRead();
}

void TDualListDlg::SetThumbnailSize(int width, int height) {
  StopImageRead();
  if (ImageView)
    ImageView->ScrollListsToTop();
  ThumbnailSize = {width, height};
  ImageList.Reset(width, height, ImageView ? ImageView->PixelRatio() : ImageList.PixelRatio());
  if (View)
    View->ShowThumbnailSize(ThumbnailSize);
  if (ImageView)
    ImageView->ShowImageList(ImageList);
  StartImageRead();
}

bool TDualListDlg::UpdateThumbnailSize(TSize size) {
  if (!IsThumbnailSide(size.Width) || !IsThumbnailSide(size.Height))
    return false;
  if (size.Width == ImageList.Width() && size.Height == ImageList.Height())
    return false;
  SetThumbnailSize(size.Width, size.Height);
  return true;
}

bool TDualListDlg::UpdateThumbnailSize() {
  // A side that does not read keeps the current one, not the default.
  TThumbnailSize size{ImageList.Width(), ImageList.Height()};
  if (const TStoreResult<TStoreKey> opened = TStore(Env.Store).TryOpenKey(layout::SettingsKey, false))
    size = ReadThumbnailSize(opened.Value(), size);
  return UpdateThumbnailSize(TSize{size.Width, size.Height});
}

void TDualListDlg::ImageReadThumbnail(TReadThumbnail thumbnail) {
  if (!ImageReader)
    return;
  ImageReader->Delivered();
  // A stopped reader's last results are dropped: the thumbnails may have been cleared for
  // another size, or the window is closing.
  if (ImageReader->Terminated())
    return;
  // By id: the entry may have moved to the other list or within one meanwhile, and keeps its
  // place in the catalogue; an entry that is gone gets nothing.
  const TEntryId id = thumbnail.Id;
  if (!Catalogue.Entries.Contains(id))
    return;
  TImageEntry& entry = Catalogue.Entries[id];
  const auto position = static_cast<std::size_t>(entry.ThumbnailIndex);
  if (position >= Catalogue.CatalogueList.Count() || Catalogue.CatalogueList.IdAt(position) != id)
    return;
  // Thumbnail k stays with catalogue position k: a gap left by a lost result is a white cell.
  while (ImageList.Count() < position)
    ImageList.Append({});
  if (ImageList.Count() == position)
    ImageList.Append(std::move(thumbnail.Pixels));
  if (thumbnail.Decoded) {
    entry.Columns[ColSize] = std::move(thumbnail.SizeText);
    entry.Columns[ColDepth] = std::move(thumbnail.DepthText);
  }
  SrcList.EntryChanged(id);
  DstList.EntryChanged(id);
}

void TDualListDlg::ImageReadTerminate() {
  if (ImageView)
    ImageView->ShowImageReadBusy(false);
  if (ImageReader) {
    ImageReader->WaitFor();
    ImageReader.reset();
  }
  ImageReadDone = true;
}

void TDualListDlg::RemoveUnlistedEntries() {
  const IPathRules& paths = Env.Paths;
  std::unordered_set<std::string> listed;
  for (std::string directory : Catalogue.SearchDirList) {
    if (directory.empty() || directory.back() != paths.Separator())
      directory += paths.Separator();
    listed.insert(paths.CaseRuled(directory));
  }
  bool removed = false;
  for (std::size_t row = 0; row < SrcList.Count();) {
    const TEntryId id = SrcList.IdAt(row);
    const TImageEntry& entry = Catalogue.Entries[id];
    if (listed.count(paths.CaseRuled(entry.Columns[ColDirectory]))) {
      ++row;
      continue;
    }
    const auto position = static_cast<std::size_t>(entry.ThumbnailIndex);
    if (Catalogue.CatalogueList.Remove(id))
      ImageList.Delete(position);
    SrcList.Remove(row);
    Catalogue.Entries.Remove(id);
    removed = true;
  }
  // Every later thumbnail moved down a place, with its entry.
  if (removed && ImageView)
    ImageView->ShowImageList(ImageList);
}

void TDualListDlg::SetSearchDirectories(const std::vector<std::string>& directories) {
  Catalogue.SearchDirList = directories;
  StopImageRead();
  RemoveUnlistedEntries();
  Catalogue.ScanDirectories();
  SetButtons();
  if (!UpdateThumbnailSize())
    RestartImageRead();
}

} // namespace valtura
