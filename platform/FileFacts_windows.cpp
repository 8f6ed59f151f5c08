#include "platform/FileFacts.h"

#include "platform/WideText_windows.h"

#include <deque>
#include <mutex>
#include <optional>
#include <utility>

#include <windows.h>
#include <winnetwk.h>

namespace valtura {

namespace {

class THandle {
public:
  explicit THandle(HANDLE handle) : Handle(handle) {}
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  ~THandle() {
    if (Handle != INVALID_HANDLE_VALUE)
      CloseHandle(Handle);
  }
  HANDLE Get() const { return Handle; }

private:
  HANDLE Handle;
};

class TFindHandle {
public:
  explicit TFindHandle(HANDLE handle) : Handle(handle) {}
  TFindHandle(const TFindHandle&) = delete;
  TFindHandle& operator=(const TFindHandle&) = delete;
  ~TFindHandle() {
    if (Handle != INVALID_HANDLE_VALUE)
      FindClose(Handle);
  }
  HANDLE Get() const { return Handle; }

private:
  HANDLE Handle;
};

// The zone's rules of each year, asked of the system once per year: asked again at every
// conversion (as a conversion without them does), they cost more than the rest of a file's facts
// (under Wine, a fresh read of the system's zone file each time, 6 µs a file).
class TZoneRules {
public:
  // Nullptr when the system cannot tell: the conversion then takes the active zone's rules.
  const TIME_ZONE_INFORMATION* ForYear(WORD year) {
    for (const auto& [known, rules] : Years)
      if (known == year)
        return rules ? &*rules : nullptr;
    std::optional<TIME_ZONE_INFORMATION> rules(std::in_place);
    if (!GetTimeZoneInformationForYear(year, nullptr, &*rules))
      rules.reset();
    Years.emplace_back(year, rules);
    return Years.back().second ? &*Years.back().second : nullptr;
  }

private:
  std::deque<std::pair<WORD, std::optional<TIME_ZONE_INFORMATION>>> Years;
};

// The local day of a file time, with the daylight rule of that day rather than of today.
std::optional<TCalendarDate> LocalDay(const FILETIME& time, TZoneRules& zone) {
  SYSTEMTIME utc{}, local{};
  if (!FileTimeToSystemTime(&time, &utc) || !SystemTimeToTzSpecificLocalTime(zone.ForYear(utc.wYear), &utc, &local))
    return std::nullopt;
  return TCalendarDate{local.wYear, local.wMonth, local.wDay};
}

HANDLE OpenForReading(const std::wstring& path) {
  return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::optional<std::uint64_t> LengthOf(const THandle& file) {
  LARGE_INTEGER size{};
  if (file.Get() == INVALID_HANDLE_VALUE || !GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0)
    return std::nullopt;
  return static_cast<std::uint64_t>(size.QuadPart);
}

class TWindowsFileFacts : public IFileFacts {
public:
  // LocalDay for the checks of single files, which come in long runs (a stored sequence) from more
  // than one thread: the zone's rules are kept for a moment, so that a change of the zone still
  // shows within seconds.
  std::optional<TCalendarDate> SharedLocalDay(const FILETIME& time) const {
    const std::lock_guard<std::mutex> lock(ZoneLock);
    const ULONGLONG now = GetTickCount64();
    if (!Zone || now - ZoneTaken > ZoneKeptMs) {
      Zone.emplace();
      ZoneTaken = now;
    }
    return LocalDay(time, *Zone);
  }

  std::vector<TFoundFile> FindBitmaps(const std::string& directory) const override {
    return Find(directory + "*.BMP", nullptr);
  }

  std::vector<TFoundFile> FindFiles(const std::string& directory, bool (*wanted)(std::string_view name)) const override {
    return Find(directory + "*", wanted);
  }

  // The files `pattern` finds whose names `wanted` accepts (every one without it).
  std::vector<TFoundFile> Find(const std::string& pattern, bool (*wanted)(std::string_view name)) const {
    std::vector<TFoundFile> found;
    WIN32_FIND_DATAW data{};
    TZoneRules zone;
    TFindHandle find(FindFirstFileW(Wide(pattern).c_str(), &data));
    if (find.Get() == INVALID_HANDLE_VALUE)
      return found;
    do {
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        continue;
      TFoundFile file;
      file.Name = Narrow(data.cFileName, wcslen(data.cFileName));
      if (wanted && !wanted(file.Name))
        continue;
      file.Length = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
      file.LastWrite = LocalDay(data.ftLastWriteTime, zone);
      file.System = (data.dwFileAttributes & FILE_ATTRIBUTE_SYSTEM) != 0;
      found.push_back(std::move(file));
    } while (FindNextFileW(find.Get(), &data));
    return found;
  }

  bool FileExists(const std::string& path) const override {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return !path.empty() && attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  }

  std::optional<std::uint64_t> FileLength(const std::string& path) const override {
    THandle file(OpenForReading(Wide(path)));
    return LengthOf(file);
  }

  std::optional<TCalendarDate> LastWriteDate(const std::string& path) const override {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (path.empty() || !GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data))
      return std::nullopt;
    return SharedLocalDay(data.ftLastWriteTime);
  }

  // Under Wine an open of a file costs far more than a look at its attributes, and the length from
  // a handle another trip still: the attributes give existence, length and day at once, and the
  // open is made only to learn that it can be. A link's own attributes are not its file's, so its
  // length is taken through the open handle.
  std::optional<TStoredFileFacts> StoredFileFacts(const std::string& path) const override {
    const std::wstring wide = Wide(path);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (path.empty() || !GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data))
      return IFileFacts::StoredFileFacts(path);
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      return std::nullopt;
    TStoredFileFacts facts;
    facts.LastWrite = SharedLocalDay(data.ftLastWriteTime);
    THandle file(OpenForReading(wide));
    if (file.Get() == INVALID_HANDLE_VALUE)
      return facts;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
      facts.Length = LengthOf(file);
    else
      facts.Length = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return facts;
  }

  std::string FullPath(const std::string& path) const override {
    const std::wstring wide = Wide(path.empty() ? "." : path);
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
      const DWORD length = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
      if (length == 0)
        return path;
      if (length < buffer.size()) {
        buffer.resize(length);
        return Narrow(buffer);
      }
      buffer.resize(length);
    }
  }

  std::string UniversalName(const std::string& path) const override {
    const std::wstring wide = Wide(path);
    std::vector<char> buffer(1024);
    for (int attempt = 0; attempt < 2; ++attempt) {
      DWORD size = static_cast<DWORD>(buffer.size());
      const DWORD result = WNetGetUniversalNameW(wide.c_str(), UNIVERSAL_NAME_INFO_LEVEL, buffer.data(), &size);
      if (result == NO_ERROR) {
        const auto* info = reinterpret_cast<const UNIVERSAL_NAME_INFOW*>(buffer.data());
        return info->lpUniversalName ? Narrow(info->lpUniversalName, wcslen(info->lpUniversalName)) : path;
      }
      if (result != ERROR_MORE_DATA)
        break;
      buffer.resize(size);
    }
    return path;
  }

  std::string WindowsDirectory() const override {
    wchar_t buffer[MAX_PATH + 1] = {};
    const UINT length = GetWindowsDirectoryW(buffer, MAX_PATH + 1);
    return length == 0 || length > MAX_PATH ? std::string() : Narrow(buffer, length);
  }

private:
  static constexpr ULONGLONG ZoneKeptMs = 2000;
  mutable std::mutex ZoneLock;
  mutable std::optional<TZoneRules> Zone;
  mutable ULONGLONG ZoneTaken = 0;
};

} // namespace

std::unique_ptr<IFileFacts> NativeFileFacts() { return std::make_unique<TWindowsFileFacts>(); }

} // namespace valtura
