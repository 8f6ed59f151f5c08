#include "selection/Catalogue.h"

#include "picture/Picture.h"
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

// A name the search with all picture formats takes: a bitmap's by the pattern's rule, or a further
// format's.
bool IsPictureName(std::string_view name) {
  return (name.size() >= 4 && AsciiEqualNoCase(name.substr(name.size() - 4), ".BMP")) ||
         FurtherFormatOfName(name).has_value();
}

// A folder's text as the search compares it with the folders already searched: closed by the
// separator, with doubled separators (after a share's leading pair) and "." parts taken out, under
// the platform's case rule. ".." stays: through a link it leads elsewhere than its text says.
std::string SearchIdentity(const IPathRules& paths, std::string_view directory) {
  const char separator = paths.Separator();
  std::string folded;
  for (std::size_t i = 0; i < directory.size(); ++i) {
    const char c = directory[i];
    if (c == separator && i > 1 && !folded.empty() && folded.back() == separator)
      continue;
    if (c == '.' && !folded.empty() && folded.back() == separator &&
        (i + 1 == directory.size() || directory[i + 1] == separator)) {
      ++i; // the "." and its separator
      continue;
    }
    folded += c;
  }
  if (folded.empty() || folded.back() != separator)
    folded += separator;
  return paths.CaseRuled(folded);
}

// The date column of a file's last-write day, empty when there is none. Files of one folder share
// few days: each is formatted once.
class TDayTexts {
public:
  explicit TDayTexts(const IUserLocale& locale) : Locale(locale) {}
  std::string Of(const std::optional<TCalendarDate>& date) {
    if (!date)
      return {};
    auto [text, isNew] = Texts.try_emplace(*date);
    if (isNew)
      text->second = Locale.FormatShortDate(*date);
    return text->second;
  }

private:
  const IUserLocale& Locale;
  std::map<TCalendarDate, std::string> Texts;
};

} // namespace

void TCatalogueList::Append(TEntryId id) {
  Entries[id].ThumbnailIndex = static_cast<int>(Ids.size());
  Ids.push_back(id);
}

bool TCatalogueList::Remove(TEntryId id) {
  if (!Entries.Contains(id))
    return false;
  const auto index = static_cast<std::size_t>(Entries[id].ThumbnailIndex);
  if (index >= Ids.size() || Ids[index] != id)
    return false;
  Ids.erase(Ids.begin() + static_cast<std::ptrdiff_t>(index));
  for (std::size_t i = index; i < Ids.size(); ++i)
    Entries[Ids[i]].ThumbnailIndex = static_cast<int>(i);
  return true;
}

TCatalogue::TCatalogue(IStoreBackend& store, const IFileFacts& files, const IPathRules& paths,
                       const IUserLocale& locale)
    : SourceList(Entries, locale), SequenceList(Entries, locale), Store(store), Files(files), Paths(paths),
      Locale(locale) {}

int TCatalogue::LoadSequence() {
  std::optional<TStoreKey> key;
  try {
    key = TStore(Store).OpenKey(layout::SequenceKey, false);
  } catch (const StoreError&) {
  }
  if (!key)
    return 0;
  const std::vector<TStoredPicture> pictures = ReadSequence(*key);
  // A sequence's pictures mostly share a few folders, and the network form of a folder can take
  // the system milliseconds to find (it asks every network provider): once per folder per load.
  std::unordered_map<std::string, std::string> folders;
  TDayTexts dayTexts(Locale);
  int added = 0;
  for (const TStoredPicture& picture : pictures) {
    const std::string& path = picture.Path;
    const std::optional<TStoredFileFacts> facts = Files.StoredFileFacts(path);
    if (!facts)
      continue;

    TImageEntry entry;
    const std::size_t nameStart = Paths.NameStart(path);
    entry.Name = path.substr(nameStart);
    entry.Columns[ColSize] = UnknownSize;
    entry.Columns[ColDepth] = UnknownDepth;
    entry.Columns[ColLength] = facts->Length ? std::to_string(*facts->Length) : UnreadableLength;
    entry.Columns[ColDate] = dayTexts.Of(facts->LastWrite);
    // A directory text always closes with the separator, so that it followed by the name is the
    // picture's path again; the full path of "C:" (the current folder of drive C) has none.
    auto [folder, unseen] = folders.try_emplace(path.substr(0, nameStart));
    if (unseen) {
      std::string directory = Files.UniversalName(Files.FullPath(folder->first));
      if (directory.empty() || directory.back() != Paths.Separator())
        directory += Paths.Separator();
      folder->second = std::move(directory);
    }
    entry.Columns[ColDirectory] = folder->second;
    entry.Columns[ColMode] = ModeString(picture.Mode.Tile, picture.Mode.Zoom);

    const TEntryId id = Entries.Add(std::move(entry));
    CatalogueList.Append(id);
    SequenceList.Insert(SequenceList.Count(), id);
    ++added;
  }
  return added;
}

void TCatalogue::ScanDirectories() { AddFound(FindInFolders()); }

std::vector<TCatalogue::TFolderFind> TCatalogue::FindInFolders() const {
  std::vector<TFolderFind> found;
  // A folder listed many times (Add... stores it again each time) is searched once; a relative
  // one would be searched wherever the program happened to start, and is not searched at all.
  std::unordered_set<std::string> searched;
  for (std::string directory : SearchDirList) {
    if (!Paths.IsAbsolute(directory) || !searched.insert(SearchIdentity(Paths, directory)).second)
      continue;
    if (!directory.empty() && directory.back() != Paths.Separator())
      directory += Paths.Separator();
    std::vector<TFoundFile> files =
        AllPictureFormats ? Files.FindFiles(directory, IsPictureName) : Files.FindBitmaps(directory);
    found.push_back({std::move(directory), std::move(files)});
  }
  return found;
}

void TCatalogue::AddFound(std::vector<TFolderFind> found) {
  // The identity test against everything catalogued so far, in either list, and what this search
  // adds: the names under the case rule, hashed per directory, instead of comparing every pair.
  std::unordered_map<std::string, std::unordered_set<std::string>> known;
  for (std::size_t i = 0; i < CatalogueList.Count(); ++i) {
    const TImageEntry& entry = CatalogueList[i];
    known[Paths.CaseRuled(entry.Columns[ColDirectory])].insert(Paths.CaseRuled(entry.Name));
  }
  TDayTexts dayTexts(Locale);
  // The source list places the new entries all at once, as it would one by one.
  std::vector<TEntryId> added;
  for (TFolderFind& folder : found) {
    std::unordered_set<std::string>& knownNames = known[Paths.CaseRuled(folder.Directory)];
    knownNames.reserve(knownNames.size() + folder.Files.size());
    for (TFoundFile& file : folder.Files) {
      if (file.System || !(HasBitmapExtension(file.Name) || (AllPictureFormats && FurtherFormatOfName(file.Name))))
        continue;
      if (!knownNames.insert(Paths.CaseRuled(file.Name)).second)
        continue;

      TImageEntry entry;
      entry.Name = std::move(file.Name);
      entry.Columns[ColSize] = UnknownSize;
      entry.Columns[ColDepth] = UnknownDepth;
      entry.Columns[ColLength] = std::to_string(file.Length);
      entry.Columns[ColDate] = dayTexts.Of(file.LastWrite);
      entry.Columns[ColDirectory] = folder.Directory;
      entry.Columns[ColMode] = ModeString(std::nullopt, std::nullopt);
      const TEntryId id = Entries.Add(std::move(entry));
      CatalogueList.Append(id);
      added.push_back(id);
    }
  }
  SourceList.AddAll(added);
}

} // namespace valtura
