#pragma once
// Files for the tests to find: made with a given length and last-write day.

#include "text/CalendarDate.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

namespace valtura::test {

// The path of a UTF-8 name on either platform (read as UTF-8, never in the code page).
inline std::filesystem::path Utf8Path(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// Sets the last-write time to noon, local time, of `date`, so the local day is `date` whatever
// the time zone's daylight rule.
inline void SetLastWriteDay(const std::string& path, const TCalendarDate& date) {
  std::tm local{};
  local.tm_year = date.Year - 1900;
  local.tm_mon = date.Month - 1;
  local.tm_mday = date.Day;
  local.tm_hour = 12;
  local.tm_isdst = -1;
  const auto system = std::chrono::system_clock::from_time_t(std::mktime(&local));
  std::filesystem::last_write_time(Utf8Path(path), std::chrono::file_clock::from_sys(system));
}

inline void MakeFile(const std::string& path, std::size_t length = 0, const TCalendarDate& date = {2024, 3, 4}) {
  {
    std::ofstream file(Utf8Path(path), std::ios::binary);
    file << std::string(length, 'B');
  }
  SetLastWriteDay(path, date);
}

inline void MakeFolder(const std::string& path) { std::filesystem::create_directories(Utf8Path(path)); }

} // namespace valtura::test
