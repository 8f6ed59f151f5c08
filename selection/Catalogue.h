#pragma once
// The picture catalogue of the selection window: the catalogue list (every entry of both lists,
// its position being the entry's thumbnail index), the directories searched for pictures, and the
// two ways entries come into being: loading the stored sequence and searching the directories.
// It owns every entry and the two lists that show them; free of any window toolkit.

#include "platform/FileFacts.h"
#include "platform/PathRules.h"
#include "platform/UserLocale.h"
#include "selection/EntryList.h"
#include "selection/ImageEntry.h"
#include "store/Layout.h"
#include "store/StoreBackend.h"

#include <cstddef>
#include <string>
#include <vector>

namespace valtura {

// Every entry of both lists in the order they were made, by id; the entry at position k has
// thumbnail index k, which the list keeps written in the entry. A move between or within the
// lists keeps the entry's id and so its place here.
class TCatalogueList {
public:
  explicit TCatalogueList(TEntryTable& entries) : Entries(entries) {}
  std::size_t Count() const { return Ids.size(); }
  TEntryId IdAt(std::size_t position) const { return Ids[position]; }
  const TImageEntry& operator[](std::size_t position) const { return Entries[Ids[position]]; }
  // Appends the entry, giving it the next thumbnail index.
  void Append(TEntryId id);
  // Takes the entry out; the entries after it move down one place and their thumbnail indexes with
  // them. False when it is not catalogued.
  bool Remove(TEntryId id);

private:
  TEntryTable& Entries;
  std::vector<TEntryId> Ids;
};

class TCatalogue {
public:
  TCatalogue(IStoreBackend& store, const IFileFacts& files, const IPathRules& paths, const IUserLocale& locale);

  // The directories searched, in order; a text may end in the separator or not.
  std::vector<std::string> SearchDirList;
  // The search finds PNG, JPEG, WebP, JPEG XL and SVG pictures too (the AllPictureFormats
  // setting); otherwise bitmaps only.
  bool AllPictureFormats = false;
  TEntryTable Entries;
  TCatalogueList CatalogueList{Entries};
  // The source list (pictures not used) and the sequence list (the pictures of the sequence in
  // their order of display).
  TEntryList SourceList;
  TEntryList SequenceList;
  // Appends to the sequence list the pictures of the stored sequence (ReadSequence) whose
  // files exist, and catalogues them. Returns the number of entries added. Reports nothing: a key that cannot be opened adds none.
  int LoadSequence();

  // Searches every directory of SearchDirList for bitmaps (and with AllPictureFormats the further
  // formats) that are not yet catalogued (same name
  // and directory under the platform's case rule, in either list) and adds them to the source
  // list, where its placement rule puts them. Missing or unreadable directories add nothing;
  // relative ones are not searched, and a folder listed again (in another spelling of the same
  // path) is searched only where it is listed first.
  void ScanDirectories();

  // ScanDirectories in two steps. The first only reads the file system and the fields above it
  // (SearchDirList, AllPictureFormats), so it may run on a thread of its own while the sequence
  // loads; the second catalogues what it found, on the catalogue's own thread, after LoadSequence.
  struct TFolderFind {
    std::string Directory; // closed by the separator
    std::vector<TFoundFile> Files;
  };
  std::vector<TFolderFind> FindInFolders() const;
  void AddFound(std::vector<TFolderFind> found);

private:
  IStoreBackend& Store;
  const IFileFacts& Files;
  const IPathRules& Paths;
  const IUserLocale& Locale;
};

} // namespace valtura
