#pragma once
// Stand-ins for the platform: a folder tree in memory under Windows' path rules, a locale with a
// fixed date format and byte order, and a store whose sequence never ends.

#include "platform/PathRules.h"
#include "platform/UserLocale.h"
#include "store/StoreBackend.h"
#include "store/StoreText.h"
#include "tests/support/FakeFiles.h"
#include "text/Ascii.h"

#include <cstdio>
#include <map>
#include <set>

namespace valtura::test {

class TWindowsLikePaths : public IPathRules {
public:
  char Separator() const override { return '\\'; }
  std::size_t NameStart(std::string_view path) const override { return NameStartAfter(path, "\\:"); }
  std::string CaseRuled(std::string_view path) const override { return AsciiLower(path); }
  bool IsAbsolute(std::string_view path) const override {
    return (path.size() >= 3 && path[1] == ':' && path[2] == '\\') || path.starts_with("\\\\");
  }
};

// Dates as yyyy-mm-dd, texts in byte order after ASCII lower-casing.
class TFakeLocale : public IUserLocale {
public:
  std::string FormatShortDate(const TCalendarDate& date) const override {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.Year, date.Month, date.Day);
    return text;
  }
  std::optional<TCalendarDate> ParseShortDate(std::string_view text) const override {
    TCalendarDate date;
    const std::string copy(text);
    char end = 0;
    if (std::sscanf(copy.c_str(), "%4d-%2d-%2d%c", &date.Year, &date.Month, &date.Day, &end) != 3 || !IsValidDate(date))
      return std::nullopt;
    return date;
  }
  int CompareText(std::string_view a, std::string_view b) const override {
    const int result = AsciiLower(a).compare(AsciiLower(b));
    return (result > 0) - (result < 0);
  }
  std::string TextSortKey(std::string_view text) const override { return AsciiLower(text); }
};

// A sequence key whose every number names a picture "C:\p\<n>.bmp": loading must stop by itself.
class TEndlessSequenceStore : public IStoreBackend {
public:
  class TKey : public IStoreKey {
  public:
    explicit TKey(TEndlessSequenceStore& owner) : Owner(owner) {}
    bool Writable() const override { return false; }
    bool QueryValue(std::string_view name, TRawValue& out, std::error_code&) override {
      if (name.empty() || name.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
      ++Owner.Reads;
      out = Picture(name);
      return true;
    }
    bool SetValue(std::string_view, std::uint32_t, std::span<const std::uint8_t>, std::error_code& ec) override {
      ec = std::make_error_code(std::errc::permission_denied);
      return false;
    }
    bool DeleteValue(std::string_view, std::error_code&) override { return false; }
    bool ListSubkeys(std::vector<std::string>&, std::error_code&) override { return true; }
    // As far as a listing can be endless: well past the last number a sequence may have.
    bool ListValues(std::vector<TRawValue>& values, std::error_code&) override {
      ++Owner.Listings;
      values.clear();
      for (int n = 1; n <= ListedCount; ++n)
        values.push_back(Picture(std::to_string(n)));
      return true;
    }
    bool CountEntries(std::size_t& subkeys, std::size_t& values, std::error_code&) override {
      subkeys = 0;
      values = ListedCount;
      return true;
    }

  private:
    static constexpr int ListedCount = 12000;
    static TRawValue Picture(std::string_view name) {
      return {std::string(name), Kind::Sz, EncodeStoreText("C:\\p\\" + std::string(name) + ".bmp")};
    }
    TEndlessSequenceStore& Owner;
  };

  std::unique_ptr<IStoreKey> OpenKey(std::string_view, bool, std::error_code&) override {
    return std::make_unique<TKey>(*this);
  }
  bool DeleteKey(std::string_view, std::error_code&) override { return false; }
  std::string Location() const override { return "endless"; }
  int Reads = 0;
  int Listings = 0;
};

// Every path exists.
class TAllFilesExist : public TFakeFiles {
public:
  bool FileExists(const std::string&) const override { return true; }
  std::optional<std::uint64_t> FileLength(const std::string&) const override { return 1; }
};

} // namespace valtura::test
