#pragma once
// A file system in memory for the code that asks the platform about files.

#include "platform/FileFacts.h"
#include "text/Ascii.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace valtura::test {

// Folders in memory, found without regard to case as on Windows unless ExactCase is set. A drive
// mapped to a share gives the share's name as the universal form.
class TFakeFiles : public IFileFacts {
public:
  void AddFile(const std::string& folder, TFoundFile file) {
    const std::string path = folder + file.Name;
    Files[Key(path)] = file;
    Folders[Key(folder)].push_back(std::move(file));
  }
  void AddFile(const std::string& folder, const std::string& name, std::uint64_t length = 100) {
    AddFile(folder, TFoundFile{name, length, TCalendarDate{2024, 3, 4}, false});
  }
  // A file that exists without being found in a folder search.
  void AddPath(const std::string& path) { Files[Key(path)] = TFoundFile{path, 100, TCalendarDate{2024, 3, 4}, false}; }
  void RemovePath(const std::string& path) { Files.erase(Key(path)); }
  void ClearFiles() {
    Files.clear();
    Folders.clear();
  }
  bool ExactCase = false;
  std::map<std::string, std::string> Shares; // "N:" -> "\\server\share"

  std::vector<TFoundFile> FindBitmaps(const std::string& directory) const override {
    ++Searches;
    SearchedFolders.push_back(directory);
    const auto found = Folders.find(Key(directory));
    return found == Folders.end() ? std::vector<TFoundFile>() : found->second;
  }
  std::vector<TFoundFile> FindFiles(const std::string& directory, bool (*wanted)(std::string_view name)) const override {
    std::vector<TFoundFile> found;
    for (TFoundFile& file : FindBitmaps(directory))
      if (wanted(file.Name))
        found.push_back(std::move(file));
    return found;
  }
  bool FileExists(const std::string& path) const override { return Files.count(Key(path)) != 0; }
  std::optional<std::uint64_t> FileLength(const std::string& path) const override {
    const auto found = Files.find(Key(path));
    if (found == Files.end() || Unreadable.count(Key(path)))
      return std::nullopt;
    return found->second.Length;
  }
  std::optional<TCalendarDate> LastWriteDate(const std::string& path) const override {
    const auto found = Files.find(Key(path));
    return found == Files.end() ? std::nullopt : found->second.LastWrite;
  }
  std::string FullPath(const std::string& path) const override { return path; }
  std::string UniversalName(const std::string& path) const override {
    for (const auto& [drive, share] : Shares)
      if (AsciiLower(path.substr(0, 3)) == AsciiLower(drive) + "\\")
        return share + path.substr(2);
    return path;
  }
  std::string WindowsDirectory() const override { return "C:\\WINDOWS"; }

  std::set<std::string> Unreadable;
  mutable int Searches = 0;
  // Every folder searched, in order.
  mutable std::vector<std::string> SearchedFolders;

private:
  std::string Key(std::string_view path) const { return ExactCase ? std::string(path) : AsciiLower(path); }
  std::map<std::string, std::vector<TFoundFile>> Folders;
  std::map<std::string, TFoundFile> Files;
};

} // namespace valtura::test
