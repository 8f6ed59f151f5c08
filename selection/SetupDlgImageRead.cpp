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
  if (!ImageView || !ReaderIdle)
    return;
  // The screen's density decides the cells' pixels; thumbnails made for another one are made anew.
  if (const double ratio = ImageView->PixelRatio(); ratio > 0 && ratio != Thumbnails.PixelRatio()) {
    Thumbnails.Reset(Thumbnails.Width(), Thumbnails.Height(), ratio);
    ImageView->ShowImageList(Thumbnails);
  }
  // The paths are taken here, on the main thread: the reader never looks at an entry.
  std::vector<TImageReadJob> jobs;
  const TCatalogueList& catalogue = Lists.CatalogueList;
  for (std::size_t k = Thumbnails.Count(); k < catalogue.Count(); ++k)
    jobs.push_back({catalogue.IdAt(k), catalogue[k].FullPath(),
                    PictureFormatOfName(catalogue[k].Name, Lists.AllPictureFormats)});

  ReaderIdle = false;
  Reader = std::make_unique<TImageRead>(
      std::move(jobs), TThumbnailCell{Thumbnails.Width(), Thumbnails.Height(), Thumbnails.PixelRatio()}, *PictureFiles,
      *ImageView);
  ImageView->ShowImageReadBusy(true);
  ImageView->ProcessPendingMessages();
  // Only now: the events just processed may have run a queued call of this window.
  if (Reader)
    Reader->Resume();
}

void TDualListDlg::StopImageRead() {
  if (ReaderIdle || !Reader)
    return;
  Reader->Terminate();
  // The reader's end comes as a queued call, which only the main thread's events deliver.
  while (!ReaderIdle && ImageView) {
    ImageView->ProcessPendingMessages();
    std::this_thread::yield();
  }
}

void TDualListDlg::DetachImageReadView() {
  if (Reader) {
    Reader->Terminate();
    Reader->WaitFor();
    Reader.reset();
  }
  ReaderIdle = true;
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
  if (!Activated || !ImageView || ImageView->PixelRatio() == Thumbnails.PixelRatio())
    return;
  RestartImageRead();
}

void TDualListDlg::SetThumbnailSize(int width, int height) {
  StopImageRead();
  if (ImageView)
    ImageView->ScrollListsToTop();
  ThumbSize = {width, height};
  Thumbnails.Reset(width, height, ImageView ? ImageView->PixelRatio() : Thumbnails.PixelRatio());
  if (View)
    View->ShowThumbnailSize(ThumbSize);
  if (ImageView)
    ImageView->ShowImageList(Thumbnails);
  StartImageRead();
}

bool TDualListDlg::UpdateThumbnailSize(TSize size) {
  if (!IsThumbnailSide(size.Width) || !IsThumbnailSide(size.Height))
    return false;
  if (size.Width == Thumbnails.Width() && size.Height == Thumbnails.Height())
    return false;
  SetThumbnailSize(size.Width, size.Height);
  return true;
}

bool TDualListDlg::UpdateThumbnailSize() {
  // A side that does not read keeps the current one, not the default.
  TThumbnailSize size{Thumbnails.Width(), Thumbnails.Height()};
  if (const TResult<TStoreKey> opened = TStore(Env.Store).TryOpenKey(layout::SettingsKey, false))
    size = ReadThumbnailSize(opened.Value(), size);
  return UpdateThumbnailSize(TSize{size.Width, size.Height});
}

void TDualListDlg::ImageReadThumbnail(TReadThumbnail thumbnail) {
  if (!Reader)
    return;
  Reader->Delivered();
  // A stopped reader's last results are dropped: the thumbnails may have been cleared for
  // another size, or the window is closing.
  if (Reader->Terminated())
    return;
  // By id: the entry may have moved to the other list or within one meanwhile, and keeps its
  // place in the catalogue; an entry that is gone gets nothing.
  const TEntryId id = thumbnail.Id;
  if (!Lists.Entries.Contains(id))
    return;
  TImageEntry& entry = Lists.Entries[id];
  const auto position = static_cast<std::size_t>(entry.ThumbnailIndex);
  if (position >= Lists.CatalogueList.Count() || Lists.CatalogueList.IdAt(position) != id)
    return;
  // Thumbnail k stays with catalogue position k: a gap left by a lost result is a white cell.
  while (Thumbnails.Count() < position)
    Thumbnails.Append({});
  if (Thumbnails.Count() == position)
    Thumbnails.Append(std::move(thumbnail.Pixels));
  if (thumbnail.Decoded) {
    entry.Columns[ColSize] = std::move(thumbnail.SizeText);
    entry.Columns[ColDepth] = std::move(thumbnail.DepthText);
  }
  SourceRows.EntryChanged(id);
  SequenceRows.EntryChanged(id);
}

void TDualListDlg::ImageReadTerminate() {
  if (ImageView)
    ImageView->ShowImageReadBusy(false);
  if (Reader) {
    Reader->WaitFor();
    Reader.reset();
  }
  ReaderIdle = true;
}

void TDualListDlg::RemoveUnlistedEntries() {
  const IPathRules& paths = Env.Paths;
  std::unordered_set<std::string> listed;
  for (std::string directory : Lists.SearchDirList) {
    if (directory.empty() || directory.back() != paths.Separator())
      directory += paths.Separator();
    listed.insert(paths.CaseRuled(directory));
  }
  bool removed = false;
  for (std::size_t row = 0; row < SourceRows.Count();) {
    const TEntryId id = SourceRows.IdAt(row);
    const TImageEntry& entry = Lists.Entries[id];
    // A further format's picture leaves the source list with the setting that found it; in the
    // sequence it stays, as any stored path does.
    if (listed.count(paths.CaseRuled(entry.Columns[ColDirectory])) &&
        PictureFormatOfName(entry.Name, Lists.AllPictureFormats)) {
      ++row;
      continue;
    }
    const auto position = static_cast<std::size_t>(entry.ThumbnailIndex);
    if (Lists.CatalogueList.Remove(id))
      Thumbnails.Delete(position);
    SourceRows.Remove(row);
    Lists.Entries.Remove(id);
    removed = true;
  }
  // Every later thumbnail moved down a place, with its entry.
  if (removed && ImageView)
    ImageView->ShowImageList(Thumbnails);
}

void TDualListDlg::SetSearchDirectories(const std::vector<std::string>& directories) {
  Lists.SearchDirList = directories;
  // The settings dialog commits the formats with the folders.
  if (const TResult<TStoreKey> opened = TStore(Env.Store).TryOpenKey(layout::SettingsKey, false))
    Lists.AllPictureFormats = ReadAllPictureFormats(opened.Value(), Lists.AllPictureFormats);
  StopImageRead();
  RemoveUnlistedEntries();
  Lists.ScanDirectories();
  SetButtons();
  if (!UpdateThumbnailSize())
    RestartImageRead();
}

} // namespace valtura
