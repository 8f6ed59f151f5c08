// The Windows store: the registry of the current user through the wide-character API. Names and
// texts are UTF-8 inside the program and UTF-16 here.

#include "platform/UserStore.h"
#include "platform/WideText_windows.h"
#include "store/StoreBackend.h"

#include <windows.h>

namespace valtura {

namespace {

// Maps Win32 codes into std::error_code, so store errors carry the system's message text and can
// be compared with std::errc in the common cases.
class TWin32Category : public std::error_category {
public:
  const char* name() const noexcept override { return "win32"; }
  std::string message(int code) const override {
    wchar_t* text = nullptr;
    // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate the text and store its pointer
    // through the address passed, hence the cast of &text; n is the length in characters, or 0
    // when the call fails.
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::u16string msg(reinterpret_cast<const char16_t*>(text), n);
    LocalFree(text);
    // System messages end in a line break; trimming it keeps the text usable inside one-line
    // messages.
    while (!msg.empty() && (msg.back() == u'\n' || msg.back() == u'\r' || msg.back() == u' '))
      msg.pop_back();
    // A code with no system text still gets a message; for example, code 1234 gives "error 1234".
    return msg.empty() ? "error " + std::to_string(code) : Utf16ToUtf8(msg);
  }
  std::error_condition default_error_condition(int code) const noexcept override {
    // Only these codes map to portable conditions, so callers can test against
    // std::errc::no_such_file_or_directory and similar; any other code compares only within this
    // category.
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return std::errc::no_such_file_or_directory;
    case ERROR_ACCESS_DENIED:
      return std::errc::permission_denied;
    case ERROR_INVALID_PARAMETER:
    case ERROR_BAD_PATHNAME:
      return std::errc::invalid_argument;
    default:
      return {code, *this};
    }
  }
};

// A single instance for the program, since std::error_code compares categories by address.
const TWin32Category Win32Category;
std::error_code Win32Error(LSTATUS status) { return {static_cast<int>(status), Win32Category}; }

// Owns one open key and closes it on destruction; copying is deleted so the key is closed only
// once.
class THandle {
public:
  explicit THandle(HKEY key) : Key(key) {}
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  ~THandle() { RegCloseKey(Key); }
  HKEY Key;
};

// Wraps one open key; CanWrite records whether the key was opened with write access or fell back
// to read-only after a denial.
class TRegistryKey final : public IStoreKey {
public:
  // Enough for a path of MAX_PATH characters with its closing zero.
  static constexpr DWORD FirstReadSize = 2 * (MAX_PATH + 1);

  TRegistryKey(HKEY key, bool writable) : Handle(key), CanWrite(writable) {}
  bool Writable() const override { return CanWrite; }

  bool QueryValue(std::string_view name, TRawValue& out, std::error_code& ec) override {
    ec.clear();
    const std::wstring wname = Wide(name);
    DWORD kind = 0;
    // Most values fit the first buffer, so most reads are one trip to the registry (under Wine each
    // costs a round trip to its server). A bigger value gives its size, and it can grow between
    // that answer and the next read: ask again until it fits.
    DWORD size = FirstReadSize;
    // Each ERROR_MORE_DATA leaves the needed size in size, so the next pass resizes the buffer to
    // it; after eight misses the read fails with ERROR_MORE_DATA.
    for (int attempt = 0; attempt < 8; ++attempt) {
      out.Data.resize(size);
      LSTATUS rc = RegQueryValueExW(Handle.Key, wname.c_str(), nullptr, &kind, out.Data.data(), &size);
      if (rc == ERROR_MORE_DATA)
        continue;
      // An absent value returns false with ec clear, which tells "not there" apart from a failure.
      if (rc == ERROR_FILE_NOT_FOUND)
        return false;
      if (rc != ERROR_SUCCESS) {
        ec = Win32Error(rc);
        return false;
      }
      // size now holds the bytes actually written; for example, a 10-byte value trims Data from
      // FirstReadSize down to 10.
      out.Data.resize(size);
      out.Kind = kind;
      out.Name = std::string(name);
      return true;
    }
    ec = Win32Error(ERROR_MORE_DATA);
    return false;
  }

  bool SetValue(std::string_view name, std::uint32_t kind, std::span<const std::uint8_t> data,
                std::error_code& ec) override {
    ec.clear();
    // An empty span passes a null pointer with length 0 and stores an empty value.
    const LSTATUS rc = RegSetValueExW(Handle.Key, Wide(name).c_str(), 0, kind, data.empty() ? nullptr : data.data(),
                                      static_cast<DWORD>(data.size()));
    if (rc != ERROR_SUCCESS)
      ec = Win32Error(rc);
    return !ec;
  }

  bool DeleteValue(std::string_view name, std::error_code& ec) override {
    ec.clear();
    const LSTATUS rc = RegDeleteValueW(Handle.Key, Wide(name).c_str());
    // Deleting an absent value returns false without an error.
    if (rc == ERROR_FILE_NOT_FOUND)
      return false;
    if (rc != ERROR_SUCCESS)
      ec = Win32Error(rc);
    return !ec;
  }

  bool ListSubkeys(std::vector<std::string>& names, std::error_code& ec) override {
    ec.clear();
    names.clear();
    wchar_t buffer[256];
    for (DWORD i = 0;; ++i) {
      // length is reset on each pass because the call overwrites it with the length of the name it
      // returned; 256 covers a key name of up to 255 characters plus its closing zero.
      DWORD length = 256;
      const LSTATUS rc = RegEnumKeyExW(Handle.Key, i, buffer, &length, nullptr, nullptr, nullptr, nullptr);
      if (rc == ERROR_NO_MORE_ITEMS)
        return true;
      if (rc != ERROR_SUCCESS) {
        ec = Win32Error(rc);
        return false;
      }
      // length excludes the closing zero, so Narrow receives exactly the name.
      names.push_back(Narrow(buffer, length));
    }
  }

  bool ListValues(std::vector<TRawValue>& values, std::error_code& ec) override {
    ec.clear();
    values.clear();
    // RegQueryInfoKeyW gives the longest value name in characters, without its zero (hence the
    // +1), and the largest data in bytes, so one pair of buffers serves every value.
    DWORD maxName = 0;
    DWORD maxData = 0;
    LSTATUS rc = RegQueryInfoKeyW(Handle.Key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &maxName,
                                  &maxData, nullptr, nullptr);
    if (rc != ERROR_SUCCESS) {
      ec = Win32Error(rc);
      return false;
    }
    std::wstring name(maxName + 1, L'\0');
    std::vector<std::uint8_t> data(maxData);
    for (DWORD i = 0;; ++i) {
      DWORD nameLength = static_cast<DWORD>(name.size());
      DWORD dataLength = static_cast<DWORD>(data.size());
      DWORD kind = 0;
      rc = RegEnumValueW(Handle.Key, i, name.data(), &nameLength, nullptr, &kind, data.empty() ? nullptr : data.data(),
                         &dataLength);
      if (rc == ERROR_NO_MORE_ITEMS)
        return true;
      if (rc == ERROR_MORE_DATA) { // the key changed meanwhile: start over with bigger buffers
        name.resize(name.size() * 2 + 256);
        data.resize(data.size() * 2 + 256);
        values.clear();
        // ++i wraps this to 0, so enumeration restarts from the first value with the cleared list.
        i = static_cast<DWORD>(-1);
        continue;
      }
      if (rc != ERROR_SUCCESS) {
        ec = Win32Error(rc);
        return false;
      }
      // Only dataLength bytes belong to this value, because the buffer is sized for the largest
      // one.
      values.push_back({Narrow(name.data(), nameLength), kind,
                        std::vector<std::uint8_t>(data.begin(), data.begin() + dataLength)});
    }
  }

  bool CountEntries(std::size_t& subkeys, std::size_t& values, std::error_code& ec) override {
    ec.clear();
    DWORD numKeys = 0;
    DWORD numValues = 0;
    const LSTATUS rc = RegQueryInfoKeyW(Handle.Key, nullptr, nullptr, nullptr, &numKeys, nullptr, nullptr, &numValues,
                                        nullptr, nullptr, nullptr, nullptr);
    if (rc != ERROR_SUCCESS) {
      ec = Win32Error(rc);
      return false;
    }
    subkeys = numKeys;
    values = numValues;
    return true;
  }

private:
  THandle Handle;
  bool CanWrite;
};

// Resolves every path under HKEY_CURRENT_USER.
class TRegistry final : public IStoreBackend {
public:
  std::unique_ptr<IStoreKey> OpenKey(std::string_view path, bool create, std::error_code& ec) override {
    ec.clear();
    std::vector<std::string_view> names;
    // A path that SplitKeyPath rejects is reported as an invalid parameter before any registry
    // call is made.
    if (!SplitKeyPath(path, names)) {
      ec = Win32Error(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    const std::wstring wpath = Wide(path);
    HKEY key = nullptr;
    if (create) {
      const LSTATUS rc = RegCreateKeyExW(HKEY_CURRENT_USER, wpath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                         KEY_READ | KEY_WRITE, nullptr, &key, nullptr);
      if (rc == ERROR_SUCCESS)
        return std::make_unique<TRegistryKey>(key, true);
      // A denied create returns null with ec clear, the same result as a key that does not exist.
      if (rc != ERROR_ACCESS_DENIED)
        ec = Win32Error(rc);
      return nullptr;
    }
    // The key is opened for writing when the user may write it; otherwise it is retried read-only,
    // so a read-only key still opens, with Writable() false.
    LSTATUS rc = RegOpenKeyExW(HKEY_CURRENT_USER, wpath.c_str(), 0, KEY_READ | KEY_WRITE, &key);
    if (rc == ERROR_SUCCESS)
      return std::make_unique<TRegistryKey>(key, true);
    if (rc == ERROR_ACCESS_DENIED) {
      rc = RegOpenKeyExW(HKEY_CURRENT_USER, wpath.c_str(), 0, KEY_READ, &key);
      if (rc == ERROR_SUCCESS)
        return std::make_unique<TRegistryKey>(key, false);
    }
    // An absent key, or one this user may not read, does not open; that is no error.
    if (rc != ERROR_FILE_NOT_FOUND && rc != ERROR_PATH_NOT_FOUND && rc != ERROR_ACCESS_DENIED)
      ec = Win32Error(rc);
    return nullptr;
  }

  bool DeleteKey(std::string_view path, std::error_code& ec) override {
    ec.clear();
    std::vector<std::string_view> names;
    // An empty names list means the path names no key; refusing it keeps RegDeleteTreeW from
    // emptying HKEY_CURRENT_USER itself.
    if (!SplitKeyPath(path, names) || names.empty()) {
      ec = Win32Error(ERROR_INVALID_PARAMETER);
      return false;
    }
    // RegDeleteTreeW removes the key together with all its subkeys and values.
    const LSTATUS rc = RegDeleteTreeW(HKEY_CURRENT_USER, Wide(path).c_str());
    if (rc == ERROR_SUCCESS)
      return true;
    // Deleting an absent key returns false with ec clear.
    if (rc != ERROR_FILE_NOT_FOUND && rc != ERROR_PATH_NOT_FOUND)
      ec = Win32Error(rc);
    return false;
  }

  std::string Location() const override { return "HKEY_CURRENT_USER"; }
};

} // namespace

// The registry is never the program's alone.
std::unique_ptr<IStoreBackend> OpenUserStore(TStoreUse) { return std::make_unique<TRegistry>(); }

} // namespace valtura
