#pragma once
// The settings store as each platform provides it (platform/UserStore.h): a tree of keys below
// the current user's root, each holding named values of a kind and bytes. Windows: the registry
// itself. Linux: the hive.
// Names and paths are UTF-8; key paths use "\" and are relative to the current user's root.
// Strings are stored as the registry stores them (UTF-16LE with a closing zero), so a value
// means the same bytes on both platforms and in .reg files.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace valtura {

// The registry nests keys at most this many names below the current user's root; a deeper key
// can be neither created nor opened.
inline constexpr std::size_t MaxKeyDepth = 512;

// Value kinds, numbered as the registry numbers them.
namespace Kind {
inline constexpr std::uint32_t None = 0;
inline constexpr std::uint32_t Sz = 1;
inline constexpr std::uint32_t ExpandSz = 2;
inline constexpr std::uint32_t Binary = 3;
inline constexpr std::uint32_t Dword = 4;
inline constexpr std::uint32_t DwordBigEndian = 5;
inline constexpr std::uint32_t MultiSz = 7;
inline constexpr std::uint32_t Qword = 11;
} // namespace Kind

struct TRawValue {
  std::string Name;
  std::uint32_t Kind = Kind::None;
  std::vector<std::uint8_t> Data;
};

// An error of the store: the native code (LSTATUS, SQLite result code) with a message that names
// the operation, the key or value, and where the store lives.
class StoreError : public std::system_error {
public:
  StoreError(std::error_code code, const std::string& what) : std::system_error(code, what) {}
};

// One open key. Every method is a single transaction of its own and reports failure through
// `ec`; none throws.
class IStoreKey {
public:
  virtual ~IStoreKey() = default;
  virtual bool Writable() const = 0;
  // False without error when the value is absent.
  virtual bool QueryValue(std::string_view name, TRawValue& out, std::error_code& ec) = 0;
  virtual bool SetValue(std::string_view name, std::uint32_t kind, std::span<const std::uint8_t> data,
                        std::error_code& ec) = 0;
  // False without error when the value is absent.
  virtual bool DeleteValue(std::string_view name, std::error_code& ec) = 0;
  // Subkey names in the registry's enumeration order (alphabetical without regard to case).
  virtual bool ListSubkeys(std::vector<std::string>& names, std::error_code& ec) = 0;
  // Values in enumeration order (the order in which they were first written).
  virtual bool ListValues(std::vector<TRawValue>& values, std::error_code& ec) = 0;
  virtual bool CountEntries(std::size_t& subkeys, std::size_t& values, std::error_code& ec) = 0;
};

class IStoreBackend {
public:
  virtual ~IStoreBackend() = default;
  // Opens `path` for reading and writing, or for reading alone when writing is refused. Without
  // `create` an absent key gives nullptr and no error; with it, missing keys are created. A path
  // with an empty name inside gives std::errc::invalid_argument; so does one deeper than
  // MaxKeyDepth when it is to be created, which is absent otherwise.
  virtual std::unique_ptr<IStoreKey> OpenKey(std::string_view path, bool create, std::error_code& ec) = 0;
  // Deletes the key with all its subkeys and values. False without error when it is absent.
  virtual bool DeleteKey(std::string_view path, std::error_code& ec) = 0;
  // Where the store lives, for messages ("HKEY_CURRENT_USER", or the hive's file).
  virtual std::string Location() const = 0;
  // Makes the operations until EndWrites one change where the store can: the hive then writes a
  // long run of values at once, and all of them or none. The registry has no such change and
  // writes each value at once. Runs do not nest.
  virtual std::error_code BeginWrites() { return {}; }
  // Ends the run: keeps its writes, or with `keep` false drops them where the store can.
  virtual std::error_code EndWrites([[maybe_unused]] bool keep) { return {}; }
};

// How a program holds the store. A brief holder writes a few values and ends at once (the switch
// at log-on); where the store allows, it takes the store for itself while no other program has it
// open, and a program opening it meanwhile waits the moment until it ends.
enum class TStoreUse { Lasting, Brief };

// Splits a key path at "\" into its names. Returns false for a path with an empty name inside
// ("a\\b", "\a"); one closing "\" is allowed.
bool SplitKeyPath(std::string_view path, std::vector<std::string_view>& names);

} // namespace valtura
