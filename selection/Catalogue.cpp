#include "selection/Catalogue.h"

#include "store/Sequence.h"
#include "store/Store.h"
#include "text/Ascii.h"

#include <map>
#include <unordered_map>
#include <unordered_set>

namespace valtura {

namespace {

// The extension test of the search, after the pattern matched: the name's extension (from its
// last ".") is ".BMP" with its ASCII letters in upper case. The pattern alone is not enough on
// Windows, where "*.BMP" also matches a long name whose 8.3 short name ends in ".BMP".
bool HasBitmapExtension(const std::string& name) {
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || name.size() - dot != 4)
    return false;
  return AsciiEqualNoCase(std::string_view(name).substr(dot), ".BMP");
}

} // namespace

void TCatalogueList::Append(TImageEntry& entry) {
  entry.ThumbnailIndex = static_cast<int>(Items.size());
  Items.push_back(&entry);
}

std::size_t TCatalogueList::PositionOf(const TImageEntry& entry) const {
  // The thumbnail index is the position whenever the invariant holds; search only if it does not.
  const auto index = static_cast<std::size_t>(entry.ThumbnailIndex);
  if (entry.ThumbnailIndex >= 0 && index < Items.size() && Items[index] == &entry)
    return index;
  for (std::size_t i = 0; i < Items.size(); ++i)
    if (Items[i] == &entry)
      return i;
  return Items.size();
}

bool TCatalogueList::Replace(const TImageEntry& oldEntry, TImageEntry& newEntry) {
  const std::size_t position = PositionOf(oldEntry);
  if (position == Items.size())
    return false;
  Items[position] = &newEntry;
  newEntry.ThumbnailIndex = static_cast<int>(position);
  return true;
}

bool TCatalogueList::Remove(const TImageEntry& entry) {
  const std::size_t position = PositionOf(entry);
  if (position == Items.size())
    return false;
  Items.erase(Items.begin() + static_cast<std::ptrdiff_t>(position));
  for (std::size_t i = position; i < Items.size(); ++i)
    Items[i]->ThumbnailIndex = static_cast<int>(i);
  return true;
}

TCatalogue::TCatalogue(IStoreBackend& store, const IFileFacts& files, const IPathRules& paths,
                       const IUserLocale& locale)
    : Store(store), Files(files), Paths(paths), Locale(locale) {}

std::string TCatalogue::DateText(const std::optional<TCalendarDate>& date) const {
  return date ? Locale.FormatShortDate(*date) : std::string();
}

int TCatalogue::LoadSequence(ISequenceList& sequenceList) {
  std::optional<TStoreKey> key;
  try {
    key = TStore(Store).OpenKey(SequenceKeyPath, false);
  } catch (const StoreError&) {
  }
  if (!key)
    return 0;
  const std::vector<std::string> paths = ReadSequencePaths(*key);
  int added = 0;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string& path = paths[i];
    if (!Files.FileExists(path))
      continue;

    TImageEntry entry;
    const std::size_t nameStart = Paths.NameStart(path);
    entry.Name = path.substr(nameStart);
    entry.Columns[ColSize] = UnknownSize;
    entry.Columns[ColDepth] = UnknownDepth;
    const auto length = Files.FileLength(path);
    entry.Columns[ColLength] = length ? std::to_string(*length) : UnreadableLength;
    entry.Columns[ColDate] = DateText(Files.LastWriteDate(path));
    // A directory text always closes with the separator, so that it followed by the name is the
    // picture's path again; the full path of "C:" (the current folder of drive C) has none.
    std::string directory = Files.UniversalName(Files.FullPath(path.substr(0, nameStart)));
    if (directory.empty() || directory.back() != Paths.Separator())
      directory += Paths.Separator();
    entry.Columns[ColDirectory] = std::move(directory);
    const TPictureMode mode = ReadPictureMode(*key, i + 1);
    entry.Columns[ColMode] = ModeString(mode.Tile, mode.Zoom);

    CatalogueList.Append(sequenceList.Append(std::move(entry)));
    ++added;
  }
  return added;
}

void TCatalogue::ScanDirectories(ISourceList& sourceList) {
  // The identity test against everything catalogued so far, in either list, and what this search
  // adds: the names under the case rule, hashed per directory, instead of comparing every pair.
  std::unordered_map<std::string, std::unordered_set<std::string>> known;
  for (std::size_t i = 0; i < CatalogueList.Count(); ++i) {
    const TImageEntry& entry = CatalogueList[i];
    known[Paths.CaseRuled(entry.Columns[ColDirectory])].insert(Paths.CaseRuled(entry.Name));
  }
  // Files of one folder share few days; format each day once.
  std::map<TCalendarDate, std::string> dateTexts;

  for (std::string directory : SearchDirList) {
    if (!directory.empty() && directory.back() != Paths.Separator())
      directory += Paths.Separator();
    std::unordered_set<std::string>& knownNames = known[Paths.CaseRuled(directory)];
    std::vector<TFoundFile> found = Files.FindBitmaps(directory);
    knownNames.reserve(knownNames.size() + found.size());
    for (TFoundFile& file : found) {
      if (file.System || !HasBitmapExtension(file.Name))
        continue;
      if (!knownNames.insert(Paths.CaseRuled(file.Name)).second)
        continue;

      TImageEntry entry;
      entry.Name = std::move(file.Name);
      entry.Columns[ColSize] = UnknownSize;
      entry.Columns[ColDepth] = UnknownDepth;
      entry.Columns[ColLength] = std::to_string(file.Length);
      if (file.LastWrite) {
        auto [text, isNew] = dateTexts.try_emplace(*file.LastWrite);
        if (isNew)
          text->second = Locale.FormatShortDate(*file.LastWrite);
        entry.Columns[ColDate] = text->second;
      }
      entry.Columns[ColDirectory] = directory;
      entry.Columns[ColMode] = ModeString(std::nullopt, std::nullopt);
      // The thumbnail index is the catalogue position, known before the list places the entry.
      entry.ThumbnailIndex = static_cast<int>(CatalogueList.Count());
      CatalogueList.Append(sourceList.Add(std::move(entry)));
    }
  }
}

} // namespace valtura
