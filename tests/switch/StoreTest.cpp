// One suite for every store backend: the hive on Linux, the real registry under Wine.

#include "Store.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <climits>

namespace valtura {
namespace {

// Each test gets its own TTestStore, and every key a test touches lies under Env.Root().
class StoreTest : public ::testing::Test {
protected:
  test::TTestStore Env;
  // With no sub the root itself is returned; otherwise the parts are joined by one backslash, so
  // Key("a\\b") gives Root() + "\\a\\b".
  std::string Key(std::string_view sub = {}) const {
    return sub.empty() ? Env.Root() : Env.Root() + "\\" + std::string(sub);
  }
  // Writes raw bytes, bypassing the accessor's own encoding.
  void PutRaw(std::string_view name, std::uint32_t kind, std::vector<std::uint8_t> data) {
    // The value goes to the backend key at the root, opened with create set to true. A failed
    // ASSERT here returns only from this helper, so the calling test goes on running.
    std::error_code ec;
    auto key = Env.Backend().OpenKey(Key(), true, ec);
    ASSERT_TRUE(key) << ec.message();
    ASSERT_TRUE(key->SetValue(name, kind, data, ec)) << ec.message();
  }
};

// A failed open without create must also leave no key open. One create call must then build all
// eight levels at once.
TEST_F(StoreTest, OpenWithoutCreateFailsForAbsentKeyAndCreateMakesAllParents) {
  TStore store(Env.Backend());
  const std::string deep = Key("a\\b\\c\\d\\e\\f\\g\\h");
  EXPECT_FALSE(store.OpenKey(deep, false));
  EXPECT_FALSE(store.HasOpenKey());
  ASSERT_TRUE(store.OpenKey(deep, true));
  store.WriteString("x", "deep");
  store.CloseKey();
  // Intermediate levels, the same path in capitals and a trailing backslash must all open the key
  // chain made above.
  for (const std::string& path : {Key("a"), Key("a\\b\\c\\d"), deep, Key("A\\B\\C\\D\\E\\F\\G\\H"), deep + "\\"})
    EXPECT_TRUE(store.OpenKey(path, false)) << path;
  // The key still open is deep + "\\", so reading "X" for the value written as "x" checks that
  // value names ignore case too.
  EXPECT_EQ(store.ReadString("X"), "deep");
}

TEST_F(StoreTest, StringsRoundTripAndEndAtTheirFirstZero) {
  TStore store(Env.Backend());
  ASSERT_TRUE(store.OpenKey(Key(), true));
  // The texts are an empty one, one with backslashes, one with non-ASCII letters and an emoji, and
  // one of 5000 characters.
  const std::string texts[] = {"", "C:\\Windows\\Wolken.bmp", "Grüße/ÄÖÜ ß €/日本/😀", std::string(5000, 'x')};
  for (const std::string& text : texts) {
    store.WriteString("s", text);
    EXPECT_EQ(store.ReadString("s"), text);
  }
  // Absent and zero-length values read as empty text without failure, whatever their kind.
  EXPECT_EQ(store.ReadString("absent"), "");
  // This contrasts with ReadStringFailsForOtherKinds, where a Binary value that holds bytes
  // throws.
  PutRaw("zero", Kind::Binary, {});
  EXPECT_EQ(store.ReadString("zero"), "");
  // "ab\0cd\0" as UTF-16: the text is what stands before the first zero.
  PutRaw("embedded", Kind::Sz, {'a', 0, 'b', 0, 0, 0, 'c', 0, 'd', 0, 0, 0});
  EXPECT_EQ(store.ReadString("embedded"), "ab");
  // No closing zero at all, and an odd byte count.
  PutRaw("unterminated", Kind::Sz, {'o', 0, 'k', 0, 'x'});
  // 'o',0 and 'k',0 are two whole UTF-16 units; the lone trailing 'x' is no whole unit and does
  // not appear in the result.
  EXPECT_EQ(store.ReadString("unterminated"), "ok");
  // An ExpandSz value reads as text like Sz, and "%X%" comes back as stored, not expanded.
  PutRaw("expand", Kind::ExpandSz, {'%', 0, 'X', 0, '%', 0, 0, 0});
  EXPECT_EQ(store.ReadString("expand"), "%X%");
}

// A Linux file name may hold any bytes, UTF-8 or not; the switch finds the file only when its
// stored name reads back as the very same bytes.
TEST_F(StoreTest, TextOfAnyBytesReadsBackUnchanged) {
  // Each name overwrites the value "1" and must come back byte for byte.
  TStore store(Env.Backend());
  ASSERT_TRUE(store.OpenKey(Key(), true));
  const std::string names[] = {"/p/\xED\xA0\x80\x80.bmp", "/p/\xED\xB2\x80.bmp", "/p/\xED\xA0\x80\xED\xB0\x80",
                               "/p/\xED\xAF\xBF\xED\xA0\x80\xFF", "/p/\xED\xA0\x80.bmp", "/p/\xFF\xFE\xC3(",
                               "/p/\xF0\x90\x82\x80.bmp", "/p/\xC0\xAF\xF5\x80"};
  for (const std::string& name : names) {
    store.WriteString("1", name);
    EXPECT_EQ(store.ReadString("1"), name);
  }
}

// A DWORD, a binary and a multi-string value each make ReadString throw StoreError.
TEST_F(StoreTest, ReadStringFailsForOtherKinds) {
  TStore store(Env.Backend());
  ASSERT_TRUE(store.OpenKey(Key(), true));
  store.WriteInteger("n", 1);
  PutRaw("bin", Kind::Binary, {1, 2, 3});
  // Even a well-formed multi-string that holds the single string "a" is refused.
  PutRaw("multi", Kind::MultiSz, {'a', 0, 0, 0, 0, 0});
  for (const char* name : {"n", "bin", "multi"})
    EXPECT_THROW(store.ReadString(name), StoreError) << name;
}

TEST_F(StoreTest, IntegersAndBooleansRoundTrip) {
  TStore store(Env.Backend());
  ASSERT_TRUE(store.OpenKey(Key(), true));
  // INT_MIN and INT_MAX check that the full signed 32-bit range comes back with its sign.
  for (std::int32_t v : {0, 1, -1, 42, INT_MIN, INT_MAX}) {
    store.WriteInteger("i", v);
    EXPECT_EQ(store.ReadInteger("i"), v);
  }
  store.WriteBool("b", true);
  EXPECT_EQ(store.ReadInteger("b"), 1);
  EXPECT_TRUE(store.ReadBool("b"));
  store.WriteBool("b", false);
  EXPECT_EQ(store.ReadInteger("b"), 0);
  EXPECT_FALSE(store.ReadBool("b"));
  store.WriteInteger("seven", 7);
  EXPECT_TRUE(store.ReadBool("seven")); // any non-zero number is true
  // A Dword of only two bytes is accepted and read little-endian: 0x34, 0x12 gives 0x1234. Longer
  // data is refused in the next test.
  PutRaw("short", Kind::Dword, {0x34, 0x12});
  EXPECT_EQ(store.ReadInteger("short"), 0x1234);
}

TEST_F(StoreTest, ReadIntegerFailsWhenAbsentTooLongOrNotAnInteger) {
  TStore store(Env.Backend());
  ASSERT_TRUE(store.OpenKey(Key(), true));
  store.WriteString("text1", "1");
  // The eight-byte Qword and the five-byte Dword both throw, so more than four bytes is refused
  // whatever the kind. The four-byte Binary fails on its kind alone.
  PutRaw("qword", Kind::Qword, {1, 0, 0, 0, 0, 0, 0, 0});
  PutRaw("longdword", Kind::Dword, {1, 0, 0, 0, 0});
  PutRaw("binary4", Kind::Binary, {1, 0, 0, 0});
  for (const char* name : {"absent", "text1", "qword", "longdword", "binary4"}) {
    EXPECT_THROW(store.ReadInteger(name), StoreError) << name;
    EXPECT_THROW(store.ReadBool(name), StoreError) << name;
  }
}

// The message must quote the value name and hold the full key path.
TEST_F(StoreTest, ErrorsKeepTheNativeCodeAndNameValueAndKey) {
  TStore store(Env.Backend());
  ASSERT_TRUE(store.OpenKey(Key("Settings"), true));
  store.WriteString("RandomSequence", "1");
  try {
    store.ReadBool("RandomSequence");
    FAIL() << "a string read as a boolean must fail";
  } catch (const StoreError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("\"RandomSequence\""), std::string::npos) << what;
    EXPECT_NE(what.find(Key("Settings")), std::string::npos) << what;
    // A std::error_code converts to true only when it is non-zero, so a native error code must be
    // kept.
    EXPECT_TRUE(e.code());
  }
}

// The integer written under the capitalised name replaces both the string and its kind, so the key
// holds exactly one value.
TEST_F(StoreTest, WritingReplacesValueAndKindAndNamesIgnoreCase) {
  TStore store(Env.Backend());
  ASSERT_TRUE(store.OpenKey(Key(), true));
  store.WriteString("CurrentBitmap", "a");
  store.WriteInteger("CURRENTBITMAP", 5);
  EXPECT_EQ(store.ReadInteger("currentbitmap"), 5);
  EXPECT_THROW(store.ReadString("CurrentBitmap"), StoreError);
  EXPECT_EQ(store.GetKeyInfo().NumValues, 1u);
}

TEST_F(StoreTest, DeleteValueAndValueExists) {
  TStore store(Env.Backend());
  ASSERT_TRUE(store.OpenKey(Key(), true));
  store.WriteString("1", "x");
  EXPECT_TRUE(store.ValueExists("1"));
  EXPECT_FALSE(store.ValueExists("2"));
  EXPECT_TRUE(store.DeleteValue("1"));
  EXPECT_FALSE(store.ValueExists("1"));
  // A missing value makes DeleteValue return false rather than throw.
  EXPECT_FALSE(store.DeleteValue("1")); // absent: no error
  store.CloseKey();
  // This differs from OperationsWithoutAnOpenKeyFail: with no key open, reads and writes throw,
  // but DeleteValue only returns false.
  EXPECT_FALSE(store.DeleteValue("1")); // no key open: still no error
}

// DeleteKey, given the name in capitals, must remove the whole tree with its own values and nested
// subkeys and leave the sibling "Other" alone.
TEST_F(StoreTest, DeleteKeyRemovesSubkeysAndValuesAndKeepsSiblings) {
  TStore store(Env.Backend());
  for (const char* sub : {"Valtura\\SlideBmps", "Valtura\\Settings\\deep\\er", "Other"}) {
    ASSERT_TRUE(store.OpenKey(Key(sub), true));
    store.WriteString("v", sub);
  }
  // "Valtura" was made only as a parent of the deeper keys, yet it opens without create.
  ASSERT_TRUE(store.OpenKey(Key("Valtura"), false));
  store.WriteInteger("own", 1);
  store.CloseKey();
  EXPECT_TRUE(store.DeleteKey(Key("VALTURA")));
  for (const char* sub : {"Valtura", "Valtura\\SlideBmps", "Valtura\\Settings\\deep\\er"})
    EXPECT_FALSE(store.OpenKey(Key(sub), false)) << sub;
  ASSERT_TRUE(store.OpenKey(Key("Other"), false));
  EXPECT_EQ(store.ReadString("v"), "Other");
  // A second delete of the now-missing tree returns false instead of throwing.
  EXPECT_FALSE(store.DeleteKey(Key("Valtura")));
}

TEST_F(StoreTest, KeyInformationCountsDirectSubkeysAndValues) {
  TStore store(Env.Backend());
  ASSERT_TRUE(store.OpenKey(Key("k\\one\\below"), true));
  ASSERT_TRUE(store.OpenKey(Key("k\\two"), true));
  // Each OpenKey replaces the key open before it. This one succeeds without create because the
  // first call made "k".
  ASSERT_TRUE(store.OpenKey(Key("k"), false));
  // Only the direct children "one" and "two" count; "below" does not.
  EXPECT_EQ(store.GetKeyInfo().NumSubKeys, 2u);
  EXPECT_EQ(store.GetKeyInfo().NumValues, 0u);
  store.WriteString("a", "1");
  store.WriteInteger("b", 2);
  // The empty name writes the default value, which counts as the third value.
  store.WriteString("", "default");
  const TKeyInfo info = store.GetKeyInfo();
  EXPECT_EQ(info.NumSubKeys, 2u);
  EXPECT_EQ(info.NumValues, 3u);
}

// At the backend level every kind comes back with its exact bytes: None with and without data, and
// the unknown kind number 123456.
TEST_F(StoreTest, EveryKindKeepsItsBytes) {
  const std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> cases = {
      {Kind::None, {}}, {Kind::None, {9, 8}}, {Kind::Binary, {0, 255, 1}}, {Kind::MultiSz, {'a', 0, 0, 0, 0, 0}},
      {Kind::Qword, {1, 2, 3, 4, 5, 6, 7, 8}}, {Kind::DwordBigEndian, {0, 0, 0, 1}}, {123456, {7}}};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string name = "v" + std::to_string(i);
    PutRaw(name, cases[i].first, cases[i].second);
    std::error_code ec;
    // A fresh handle, opened without create, reads each value after PutRaw has stored it.
    auto key = Env.Backend().OpenKey(Key(), false, ec);
    ASSERT_TRUE(key);
    TRawValue value;
    ASSERT_TRUE(key->QueryValue(name, value, ec)) << ec.message();
    EXPECT_EQ(value.Kind, cases[i].first) << name;
    EXPECT_EQ(value.Data, cases[i].second) << name;
  }
}

TEST_F(StoreTest, EnumerationListsSubkeysAndValues) {
  TStore store(Env.Backend());
  for (const char* sub : {"e\\beta", "e\\Alpha", "e\\gamma"})
    ASSERT_TRUE(store.OpenKey(Key(sub), true));
  ASSERT_TRUE(store.OpenKey(Key("e"), false));
  store.WriteString("z", "1");
  store.WriteString("a", "2");
  std::error_code ec;
  auto key = Env.Backend().OpenKey(Key("e"), false, ec);
  ASSERT_TRUE(key);
  std::vector<std::string> names;
  ASSERT_TRUE(key->ListSubkeys(names, ec));
  // The expected list is in alphabetical order, not the creation order beta, Alpha, gamma.
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "beta", "gamma"}));
  std::vector<TRawValue> values;
  ASSERT_TRUE(key->ListValues(values, ec));
  // The enumeration order of values differs between registries; the set does not.
  ASSERT_EQ(values.size(), 2u);
  EXPECT_NE(values[0].Name, values[1].Name);
  for (const TRawValue& v : values)
    EXPECT_TRUE(v.Name == "z" || v.Name == "a") << v.Name;
}

// A new TStore has no key open.
TEST_F(StoreTest, OperationsWithoutAnOpenKeyFail) {
  TStore store(Env.Backend());
  EXPECT_THROW(store.ReadString("x"), StoreError);
  EXPECT_THROW(store.WriteString("x", "y"), StoreError);
  EXPECT_THROW(store.GetKeyInfo(), StoreError);
}

} // namespace
} // namespace valtura
