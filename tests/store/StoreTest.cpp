// One suite for every store backend: the hive on Linux, the real registry under Wine.

#include "store/ForwardingStore.h"
#include "store/Store.h"
#include "store/Layout.h"
#include "store/StoreText.h"
#include "tests/support/RootedStore.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace valtura {
namespace {

// Every test builds its paths below the store's test root. Open makes a key and throws when it
// cannot. PutRaw writes through the backend, bypassing TStoreKey, to lay down bytes and kinds its
// writers would never produce.
class StoreTest : public ::testing::Test {
protected:
  test::TTestStore Env;
  std::string Key(std::string_view sub = {}) const {
    return sub.empty() ? Env.Root() : Env.Root() + "\\" + std::string(sub);
  }
  // Writes raw bytes, bypassing the accessor's own encoding.
  void PutRaw(std::string_view name, std::uint32_t kind, std::vector<std::uint8_t> data) {
    std::error_code ec;
    auto key = Env.Backend().OpenKey(Key(), true, ec);
    // A failed ASSERT inside this void helper ends only the helper; the test itself goes on.
    ASSERT_TRUE(key) << ec.message();
    ASSERT_TRUE(key->SetValue(name, kind, data, ec)) << ec.message();
  }
  // The key at `sub`, made when missing.
  TStoreKey Open(std::string_view sub = {}) {
    std::optional<TStoreKey> key = TStore(Env.Backend()).OpenKey(Key(sub), true);
    // Throwing makes the test fail loudly instead of dereferencing an empty optional.
    if (!key)
      throw std::runtime_error("cannot make " + Key(sub));
    return std::move(*key);
  }
};

// Creating the eight-level path makes every parent. Lookups ignore case and accept a trailing
// backslash. An empty segment ("a\\\\b") is refused with invalid_argument even with create on, and
// an absent key reports KeyAbsent().
TEST_F(StoreTest, OpenWithoutCreateFailsForAbsentKeyAndCreateMakesAllParents) {
  TStore store(Env.Backend());
  const std::string deep = Key("a\\b\\c\\d\\e\\f\\g\\h");
  EXPECT_FALSE(store.OpenKey(deep, false));
  EXPECT_EQ(store.TryOpenKey(deep, false).Error(), KeyAbsent());
  EXPECT_EQ(store.TryOpenKey(Key("a\\\\b"), true).Error(), std::errc::invalid_argument);
  {
    std::optional<TStoreKey> key = store.OpenKey(deep, true);
    ASSERT_TRUE(key);
    key->WriteString("x", "deep");
  }
  for (const std::string& path : {Key("a"), Key("a\\b\\c\\d"), deep, Key("A\\B\\C\\D\\E\\F\\G\\H"), deep + "\\"})
    EXPECT_TRUE(store.OpenKey(path, false)) << path;
  // Value names ignore case as well: "X" finds "x".
  EXPECT_EQ(store.OpenKey(deep, false)->ReadString("X"), "deep");
}

// After the move assignment, second refers to m1, so its write lands in m1 and m2 stays empty.
// Moving the key into the vector keeps it open.
TEST_F(StoreTest, KeysMoveAndStayOpenInTheirNewPlace) {
  TStoreKey first = Open("m1");
  TStoreKey second = Open("m2");
  second = std::move(first);
  second.WriteString("v", "moved");
  std::vector<TStoreKey> keys;
  keys.push_back(std::move(second));
  EXPECT_EQ(keys.front().ReadString("v"), "moved");
  EXPECT_EQ(Open("m1").ReadString("v"), "moved");
  EXPECT_FALSE(Open("m2").ValueExists("v"));
}

TEST_F(StoreTest, StringsRoundTripAndEndAtTheirFirstZero) {
  TStoreKey key = Open();
  // The texts are empty, a Windows path, non-ASCII text with a character outside the basic plane,
  // and 5000 characters.
  const std::string texts[] = {"", "C:\\Windows\\Wolken.bmp", "Grüße/ÄÖÜ ß €/日本/😀", std::string(5000, 'x')};
  for (const std::string& text : texts) {
    key.WriteString("s", text);
    EXPECT_EQ(key.ReadString("s"), text);
  }
  // Absent and zero-length values read as empty text without failure, whatever their kind.
  EXPECT_EQ(key.ReadString("absent"), "");
  PutRaw("zero", Kind::Binary, {});
  EXPECT_EQ(key.ReadString("zero"), "");
  // "ab\0cd\0" as UTF-16: the text is what stands before the first zero.
  PutRaw("embedded", Kind::Sz, {'a', 0, 'b', 0, 0, 0, 'c', 0, 'd', 0, 0, 0});
  EXPECT_EQ(key.ReadString("embedded"), "ab");
  // No closing zero at all, and an odd byte count.
  PutRaw("unterminated", Kind::Sz, {'o', 0, 'k', 0, 'x'});
  EXPECT_EQ(key.ReadString("unterminated"), "ok");
  // Text of the expandable kind is returned as stored, without expanding %X%.
  PutRaw("expand", Kind::ExpandSz, {'%', 0, 'X', 0, '%', 0, 0, 0});
  EXPECT_EQ(key.ReadString("expand"), "%X%");
}

// A Linux file name may hold any bytes, UTF-8 or not; the switch finds the file only when its
// stored name reads back as the very same bytes.
TEST_F(StoreTest, TextOfAnyBytesReadsBackUnchanged) {
  TStoreKey key = Open();
  const std::string names[] = {"/p/\xED\xA0\x80\x80.bmp", "/p/\xED\xB2\x80.bmp", "/p/\xED\xA0\x80\xED\xB0\x80",
                               "/p/\xED\xAF\xBF\xED\xA0\x80\xFF", "/p/\xED\xA0\x80.bmp", "/p/\xFF\xFE\xC3(",
                               "/p/\xF0\x90\x82\x80.bmp", "/p/\xC0\xAF\xF5\x80"};
  // Every name is written under the same value "1", each write replacing the one before.
  for (const std::string& name : names) {
    key.WriteString("1", name);
    EXPECT_EQ(key.ReadString("1"), name);
  }
}

// A DWORD, binary data of non-zero length and a multi-string all fail as text. Contrast this with
// the zero-length binary value above, which reads as empty. The throwing read raises StoreError,
// and the Try read fails with a non-zero code, so ValueOr gives the fallback.
TEST_F(StoreTest, ReadStringFailsForOtherKinds) {
  TStoreKey key = Open();
  key.WriteInteger("n", 1);
  PutRaw("bin", Kind::Binary, {1, 2, 3});
  PutRaw("multi", Kind::MultiSz, {'a', 0, 0, 0, 0, 0});
  for (const char* name : {"n", "bin", "multi"}) {
    EXPECT_THROW((void)key.ReadString(name), StoreError) << name;
    const TResult<std::string> guarded = key.TryReadString(name);
    EXPECT_FALSE(guarded) << name;
    EXPECT_TRUE(guarded.Error()) << name;
    EXPECT_EQ(key.TryReadString(name).ValueOr("default"), "default") << name;
  }
}

TEST_F(StoreTest, IntegersAndBooleansRoundTrip) {
  TStoreKey key = Open();
  // The extremes check the full signed 32-bit range. The fallback passed to ValueOr always differs
  // from v, so a silent fallback would show.
  for (std::int32_t v : {0, 1, -1, 42, INT_MIN, INT_MAX}) {
    key.WriteInteger("i", v);
    EXPECT_EQ(key.ReadInteger("i"), v);
    EXPECT_EQ(key.TryReadInteger("i").ValueOr(v == 0 ? 1 : 0), v);
  }
  key.WriteBool("b", true);
  EXPECT_EQ(key.ReadInteger("b"), 1);
  EXPECT_TRUE(key.ReadBool("b"));
  key.WriteBool("b", false);
  EXPECT_EQ(key.ReadInteger("b"), 0);
  EXPECT_FALSE(key.ReadBool("b"));
  EXPECT_FALSE(key.TryReadBool("b").ValueOr(true));
  key.WriteInteger("seven", 7);
  EXPECT_TRUE(key.ReadBool("seven")); // any non-zero number is true
  // Two bytes 34 12 read little-endian as 0x1234, so a DWORD shorter than four bytes still reads.
  PutRaw("short", Kind::Dword, {0x34, 0x12});
  EXPECT_EQ(key.ReadInteger("short"), 0x1234);
}

// An integer must be a DWORD of at most four bytes. Text "1", a QWORD, a five-byte DWORD and four
// bytes of binary all fail. TryReadBool's ValueOr(true) staying true shows the failure.
TEST_F(StoreTest, ReadIntegerFailsWhenAbsentTooLongOrNotAnInteger) {
  TStoreKey key = Open();
  key.WriteString("text1", "1");
  PutRaw("qword", Kind::Qword, {1, 0, 0, 0, 0, 0, 0, 0});
  PutRaw("longdword", Kind::Dword, {1, 0, 0, 0, 0});
  PutRaw("binary4", Kind::Binary, {1, 0, 0, 0});
  for (const char* name : {"absent", "text1", "qword", "longdword", "binary4"}) {
    EXPECT_THROW((void)key.ReadInteger(name), StoreError) << name;
    EXPECT_THROW((void)key.ReadBool(name), StoreError) << name;
    EXPECT_EQ(key.TryReadInteger(name).ValueOr(-7), -7) << name;
    EXPECT_TRUE(key.TryReadBool(name).ValueOr(true)) << name;
  }
}

// The error's text names the value in quotes and the full key path, and its code is non-zero.
TEST_F(StoreTest, ErrorsKeepTheNativeCodeAndNameValueAndKey) {
  TStoreKey key = Open("Settings");
  key.WriteString("RandomSequence", "1");
  try {
    (void)key.ReadBool("RandomSequence");
    FAIL() << "a string read as a boolean must fail";
  } catch (const StoreError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("\"RandomSequence\""), std::string::npos) << what;
    EXPECT_NE(what.find(Key("Settings")), std::string::npos) << what;
    EXPECT_TRUE(e.code());
  }
}

// A write under another case of the name replaces the value and its kind, so the old string read
// now fails and the key holds one value.
TEST_F(StoreTest, WritingReplacesValueAndKindAndNamesIgnoreCase) {
  TStoreKey key = Open();
  key.WriteString("CurrentBitmap", "a");
  key.WriteInteger("CURRENTBITMAP", 5);
  EXPECT_EQ(key.ReadInteger("currentbitmap"), 5);
  EXPECT_THROW((void)key.ReadString("CurrentBitmap"), StoreError);
  EXPECT_EQ(key.GetKeyInfo().NumValues, 1u);
}

TEST_F(StoreTest, DeleteValueAndValueExists) {
  TStoreKey key = Open();
  key.WriteString("1", "x");
  EXPECT_TRUE(key.ValueExists("1"));
  EXPECT_FALSE(key.ValueExists("2"));
  // DeleteValue returns true only when something was deleted; an absent value gives false without
  // throwing.
  EXPECT_TRUE(key.DeleteValue("1"));
  EXPECT_FALSE(key.ValueExists("1"));
  EXPECT_FALSE(key.TryValueExists("1").ValueOr(true));
  EXPECT_FALSE(key.DeleteValue("1")); // absent: no error
}

// The delete matches the path in any case and takes the whole subtree, the key's own values
// included, while the sibling Other is kept. A second delete finds nothing and returns false.
TEST_F(StoreTest, DeleteKeyRemovesSubkeysAndValuesAndKeepsSiblings) {
  TStore store(Env.Backend());
  for (const char* sub : {"Valtura\\SlideBmps", "Valtura\\Settings\\deep\\er", "Other"})
    Open(sub).WriteString("v", sub);
  Open("Valtura").WriteInteger("own", 1);
  EXPECT_TRUE(store.DeleteKey(Key("VALTURA")));
  for (const char* sub : {"Valtura", "Valtura\\SlideBmps", "Valtura\\Settings\\deep\\er"})
    EXPECT_FALSE(store.OpenKey(Key(sub), false)) << sub;
  ASSERT_TRUE(store.OpenKey(Key("Other"), false));
  EXPECT_EQ(store.OpenKey(Key("Other"), false)->ReadString("v"), "Other");
  EXPECT_FALSE(store.DeleteKey(Key("Valtura")));
}

// Only direct subkeys count, so below under one is not counted. The value with the empty name
// counts, which makes three values.
TEST_F(StoreTest, KeyInformationCountsDirectSubkeysAndValues) {
  (void)Open("k\\one\\below");
  (void)Open("k\\two");
  TStoreKey key = Open("k");
  EXPECT_EQ(key.GetKeyInfo().NumSubKeys, 2u);
  EXPECT_EQ(key.GetKeyInfo().NumValues, 0u);
  key.WriteString("a", "1");
  key.WriteInteger("b", 2);
  key.WriteString("", "default");
  const TKeyInfo info = key.GetKeyInfo();
  EXPECT_EQ(info.NumSubKeys, 2u);
  EXPECT_EQ(info.NumValues, 3u);
}

// Bytes and kind come back unchanged, even for None with data and the unknown kind 123456.
TEST_F(StoreTest, EveryKindKeepsItsBytes) {
  const std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> cases = {
      {Kind::None, {}}, {Kind::None, {9, 8}}, {Kind::Binary, {0, 255, 1}}, {Kind::MultiSz, {'a', 0, 0, 0, 0, 0}},
      {Kind::Qword, {1, 2, 3, 4, 5, 6, 7, 8}}, {Kind::DwordBigEndian, {0, 0, 0, 1}}, {123456, {7}}};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string name = "v" + std::to_string(i);
    PutRaw(name, cases[i].first, cases[i].second);
    std::error_code ec;
    auto key = Env.Backend().OpenKey(Key(), false, ec);
    ASSERT_TRUE(key);
    TRawValue value;
    ASSERT_TRUE(key->QueryValue(name, value, ec)) << ec.message();
    EXPECT_EQ(value.Kind, cases[i].first) << name;
    EXPECT_EQ(value.Data, cases[i].second) << name;
  }
}

// Subkeys are expected back sorted without regard to case: Alpha, beta, gamma.
TEST_F(StoreTest, EnumerationListsSubkeysAndValues) {
  for (const char* sub : {"e\\beta", "e\\Alpha", "e\\gamma"})
    (void)Open(sub);
  TStoreKey e = Open("e");
  e.WriteString("z", "1");
  e.WriteString("a", "2");
  std::error_code ec;
  auto key = Env.Backend().OpenKey(Key("e"), false, ec);
  ASSERT_TRUE(key);
  std::vector<std::string> names;
  ASSERT_TRUE(key->ListSubkeys(names, ec));
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "beta", "gamma"}));
  std::vector<TRawValue> values;
  ASSERT_TRUE(key->ListValues(values, ec));
  // The enumeration order of values differs between registries; the set does not.
  ASSERT_EQ(values.size(), 2u);
  EXPECT_NE(values[0].Name, values[1].Name);
  for (const TRawValue& v : values)
    EXPECT_TRUE(v.Name == "z" || v.Name == "a") << v.Name;
}

// The backend with keys that cannot be listed: what a failing enumeration gives.
class TUnlistableStore final : public TForwardingStore {
public:
  using TForwardingStore::TForwardingStore;
  // Every key opened through this backend is wrapped so that its value listing fails; all other
  // calls go to the wrapped store.
  std::unique_ptr<IStoreKey> OpenKey(std::string_view path, bool create, std::error_code& ec) override {
    std::unique_ptr<IStoreKey> key = TForwardingStore::OpenKey(path, create, ec);
    return key ? std::make_unique<TKey>(std::move(key)) : nullptr;
  }

private:
  class TKey final : public TForwardingKey {
  public:
    using TForwardingKey::TForwardingKey;
    // Reports io_error and lists nothing.
    bool ListValues(std::vector<TRawValue>&, std::error_code& ec) override {
      ec = std::make_error_code(std::errc::io_error);
      return false;
    }
  };
};

// A read's value or failure as one text, to compare two reads.
template <typename T>
std::string Outcome(const TResult<T>& read) {
  // A failure becomes its error message, so two failing reads compare equal only when their codes
  // give the same message.
  if (!read)
    return "failed: " + read.Error().message();
  if constexpr (std::is_same_v<T, std::string>)
    return read.Value();
  else
    return std::to_string(read.Value());
}

// ReadAllValues reads the key once. Every per-name read of that result must match a direct read of
// the same name from the listable key: success, text, number or failure. Both the listable and the
// unlistable key are checked.
TEST_F(StoreTest, ValuesReadAllAtOnceReadAsTheKeyReadsEachOfThem) {
  // Each read of the listing must give what the key gives: kinds, lengths, absent values and
  // names in another case; with a name outside ASCII, which each store folds by rules of its
  // own; and where the key cannot be listed at all.
  const std::vector<std::string> names = {"Text", "TEXT", "Expand", "Empty", "Number", "nUMBER", "Short",
                                          "Long", "Bytes", "absent", "1", "Ärger", "äRGER", "ärger", "ÄRGER"};
  // The second pass rewrites the same values and adds "Ärger", whose other-case spellings in names
  // must match the way the store itself folds them.
  for (const bool withUnicodeName : {false, true}) {
    PutRaw("Text", Kind::Sz, EncodeStoreText("C:\\a.bmp"));
    PutRaw("Expand", Kind::ExpandSz, EncodeStoreText("%WINDIR%"));
    PutRaw("Empty", Kind::Sz, {});
    PutRaw("Number", Kind::Dword, {6, 0, 0, 0});
    PutRaw("Short", Kind::Dword, {1});
    PutRaw("Long", Kind::Qword, {1, 0, 0, 0, 0, 0, 0, 0});
    PutRaw("Bytes", Kind::Binary, {1, 2});
    PutRaw("1", Kind::Dword, {0, 0, 0, 0});
    if (withUnicodeName)
      PutRaw("Ärger", Kind::Sz, EncodeStoreText("ü"));
    // The unlistable view wraps the same backend, so both keys see the same values.
    TUnlistableStore unlistable(Env.Backend());
    const TStoreKey key = Open();
    const std::optional<TStoreKey> unlistableKey = TStore(unlistable).OpenKey(Key(), false);
    ASSERT_TRUE(unlistableKey);
    // Both listings are compared against key, the listable one. So when listing fails,
    // ReadAllValues must still give what the key gives name by name.
    for (const TStoreKey* listed : {&key, &*unlistableKey}) {
      const TKeyValues all = listed->ReadAllValues();
      for (const std::string& name : names) {
        const std::string context = name + (withUnicodeName ? " beside a Unicode name" : "") +
                                    (listed == &key ? "" : " of an unlistable key");
        EXPECT_EQ(Outcome(all.TryReadString(name)), Outcome(key.TryReadString(name))) << context;
        EXPECT_EQ(Outcome(all.TryReadInteger(name)), Outcome(key.TryReadInteger(name))) << context;
        EXPECT_EQ(Outcome(all.TryReadBool(name)), Outcome(key.TryReadBool(name))) << context;
      }
    }
  }
}

} // namespace
} // namespace valtura

namespace valtura {
namespace {

// The wrapper every presenter test runs on: a write at the programs' own path must land below the
// test's key and nowhere else, since under Wine the store is the real registry.
TEST(RootedStore, EveryPathLiesBelowTheRootAndNothingAboveIsTouched) {
  // The rooted store prefixes every path with the test root. Writing the programs' own settings
  // path through it must land below the root and leave the unrooted path absent.
  test::TTestStore env;
  test::TRootedStore rooted(env.Backend(), env.Root());
  TStore(rooted).OpenKey(layout::SettingsKey, true)->WriteInteger(layout::IconSizeXValue, 48);
  const std::string below = env.Root() + "\\" + layout::SettingsKey;
  std::optional<TStoreKey> key = TStore(env.Backend()).OpenKey(below, false);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->ReadInteger(layout::IconSizeXValue), 48);
  std::error_code ec;
  EXPECT_FALSE(env.Backend().OpenKey(layout::SettingsKey, false, ec)) << "the unrooted key stays absent";
  // A path the wrapped store refuses stays refused.
  EXPECT_FALSE(rooted.OpenKey("\\Software", true, ec));
  EXPECT_EQ(ec, std::errc::invalid_argument);
  EXPECT_TRUE(rooted.DeleteKey(layout::SettingsKey, ec)) << ec.message();
  EXPECT_FALSE(TStore(env.Backend()).OpenKey(below, false));
  // Deleting the settings key leaves its parent, the program key, in place below the root.
  EXPECT_TRUE(TStore(env.Backend()).OpenKey(env.Root() + "\\" + layout::ProgramKey, false));
}

} // namespace
} // namespace valtura
