#pragma once
// The picture catalogue of the selection window: the catalogue list (every entry of both lists,
// its position being the entry's thumbnail index), the directories searched for pictures, and the
// two ways entries come into being: loading the stored sequence and searching the directories.
// Free of any window toolkit: the window binds its two list views through ISequenceList and
// ISourceList.

#include "platform/FileFacts.h"
#include "platform/PathRules.h"
#include "platform/UserLocale.h"
#include "selection/ImageEntry.h"
#include "store/Layout.h"
#include "store/StoreBackend.h"

#include <cstddef>
#include <string>
#include <vector>

namespace valtura {

// The sequence list as the catalogue fills it.
class ISequenceList {
public:
  virtual ~ISequenceList() = default;
  // Appends the entry at the end and returns it where it now lives. The reference must stay valid
  // until the list removes the entry (the catalogue list keeps it).
  virtual TImageEntry& Append(TImageEntry entry) = 0;
};

// The source list as the catalogue fills it.
class ISourceList {
public:
  virtual ~ISourceList() = default;
  // Adds the entry at the place its current sort order gives it and returns it where it now lives.
  // The reference must stay valid until the list removes the entry.
  virtual TImageEntry& Add(TImageEntry entry) = 0;
};

// References to every entry of both lists in the order they were made; the entry at position k
// has thumbnail index k. The entries belong to the lists, not to this.
class TCatalogueList {
public:
  std::size_t Count() const { return Items.size(); }
  TImageEntry& operator[](std::size_t index) const { return *Items[index]; }
  // Appends `entry`, giving it the next thumbnail index.
  void Append(TImageEntry& entry);
  // Lets the position of `oldEntry` designate `newEntry` (an entry that moved and was made anew);
  // `newEntry` takes over the thumbnail index. False when `oldEntry` is not catalogued.
  bool Replace(const TImageEntry& oldEntry, TImageEntry& newEntry);
  // Takes `entry` out; the entries after it move down one place and their thumbnail indexes with
  // them. False when it is not catalogued.
  bool Remove(const TImageEntry& entry);

private:
  std::size_t PositionOf(const TImageEntry& entry) const;
  std::vector<TImageEntry*> Items;
};

class TCatalogue {
public:
  TCatalogue(IStoreBackend& store, const IFileFacts& files, const IPathRules& paths, const IUserLocale& locale);

  // The directories searched, in order; a text may end in the separator or not.
  std::vector<std::string> SearchDirList;
  TCatalogueList CatalogueList;
  // Where the stored sequence lives; tests point it elsewhere.
  std::string SequenceKeyPath = layout::SequenceKey;

  // Appends the pictures of the stored sequence (ReadSequencePaths) whose files exist, and
  // catalogues them.
  // Returns the number of entries added. Reports nothing: a key that cannot be opened adds none.
  int LoadSequence(ISequenceList& sequenceList);

  // Searches every directory of SearchDirList for bitmaps that are not yet catalogued (same name
  // and directory under the platform's case rule, in either list) and adds them to the source
  // list. Missing or unreadable directories add nothing.
  void ScanDirectories(ISourceList& sourceList);

private:
  // The date column of a file's last-write day; empty when there is none.
  std::string DateText(const std::optional<TCalendarDate>& date) const;

  IStoreBackend& Store;
  const IFileFacts& Files;
  const IPathRules& Paths;
  const IUserLocale& Locale;
};

} // namespace valtura
