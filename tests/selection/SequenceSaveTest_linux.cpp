// OK in the selection window writes the user's store as another program reads it: the sequence
// and the settings read back with valtura-reg from a hive of the test's own.

#include "selection/SetupDlg.h"
#include "store/ForwardingStore.h"
#include "store/Store.h"
#include "tests/selection/DualListSetup.h"
#include "tests/selection/Fakes.h"
#include "tests/selection/RecordingView.h"
#include "tests/support/Process.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UserStore.h"

#include <gtest/gtest.h>

namespace valtura {
namespace {

// The sequence key is seeded with values 1 to 4, a 4Zoom flag and a value 6 after a gap, then a
// two-picture sequence is saved. The expected listing has 1 and 2 overwritten where they stood, 3,
// 4 and 4Zoom gone, and 6 left as it was.
TEST(SequenceSaveReadBack, ValturaRegReadsTheSavedSequenceAndSettings) {
  test::TUserStoreSandbox store;
  {
    // The key lives only inside this block, so it is closed before the window opens the same
    // store.
    TStoreKey old = test::MustOpen(store.Backend(), layout::SequenceKey);
    for (const char* n : {"1", "2", "3", "4"})
      old.WriteString(n, "/alt/bild.bmp");
    old.WriteBool("4Zoom", true);
    old.WriteString("6", "/alt/hinter-der-luecke.bmp");
  }
  test::TFakeFiles files;
  const std::unique_ptr<IPathRules> paths = NativePathRules();
  test::TFakeLocale locale;
  test::TRecordingView view;
  TDualListDlg window(TSetupEnv{store.Backend(), files, *paths, locale}, TLanguage::German);
  window.SetView(view);
  const std::pair<const char*, const char*> pictures[] = {{"Strand mit Palmen.bmp", "+- "}, {"berg.bmp", "-+-"}};
  for (const auto& [name, mode] : pictures) {
    TImageEntry entry;
    entry.Name = name;
    // The fifth column is the directory the saved path is built from. The sixth is the mode text:
    // its first character gives the Tile value and its third the Zoom value, and a space writes
    // none. "+- " gives 1Tile 0x1 and no 1Zoom; "-+-" gives 2Tile 0x0 and 2Zoom 0x0.
    entry.Columns = {"?x?", "?", "1", "", "/home/nutzer/Bilder/", mode};
    test::TDualListSetup::Add(window, TListSide::Sequence, std::move(entry));
  }
  // The checked box is saved under the settings key and is read back below as RandomSequence 0x1.
  window.RandomSequenceCheckBoxToggled(true);
  window.OKBtnClick();
  // ASSERT rather than EXPECT: if the window did not close, reading the hive back would tell
  // nothing more.
  ASSERT_EQ(view.Closed, 1);

  // valtura-reg runs as its own process with the sandbox's environment, so it reads the hive as
  // stored rather than through the test's backend object.
  const std::string reg = test::ProgramPath("valtura-reg");
  const test::TRunResult sequence =
      test::RunProgram(reg, {"QUERY", "HKCU\\Software\\Orvik\\Valtura\\SlideBmps"}, store.Environment());
  EXPECT_EQ(sequence.ExitCode, 0) << sequence.Errors;
  // Values are listed in the order they were made: the numbers kept their places, the modes are new.
  EXPECT_EQ(sequence.Output, "\n"
                             "HKEY_CURRENT_USER\\Software\\Orvik\\Valtura\\SlideBmps\n"
                             "    1    REG_SZ    /home/nutzer/Bilder/Strand mit Palmen.bmp\n"
                             "    2    REG_SZ    /home/nutzer/Bilder/berg.bmp\n"
                             "    6    REG_SZ    /alt/hinter-der-luecke.bmp\n"
                             "    1Tile    REG_DWORD    0x1\n"
                             "    2Tile    REG_DWORD    0x0\n"
                             "    2Zoom    REG_DWORD    0x0\n"
                             "\n");
  // CurrentBitmap holds the first sequence picture's name without its directory.
  const test::TRunResult settings =
      test::RunProgram(reg, {"QUERY", "HKCU\\Software\\Orvik\\Valtura\\Settings"}, store.Environment());
  EXPECT_EQ(settings.ExitCode, 0) << settings.Errors;
  EXPECT_EQ(settings.Output, "\n"
                             "HKEY_CURRENT_USER\\Software\\Orvik\\Valtura\\Settings\n"
                             "    CurrentBitmap    REG_SZ    Strand mit Palmen.bmp\n"
                             "    RandomSequence    REG_DWORD    0x1\n"
                             "\n");
}

// The user's hive, refusing to write one value name.
class TRefusingStore final : public TForwardingStore {
  // Wraps each opened key and fails SetValue with no_space_on_device for the one name held in the
  // store's Refused, passing every other write on unchanged.
  class TKey final : public TForwardingKey {
  public:
    TKey(std::unique_ptr<IStoreKey> key, const std::string& refused) : TForwardingKey(std::move(key)), Refused(refused) {}
    bool SetValue(std::string_view name, std::uint32_t kind, std::span<const std::uint8_t> data,
                  std::error_code& ec) override {
      if (name == Refused) {
        ec = std::make_error_code(std::errc::no_space_on_device);
        return false;
      }
      return TForwardingKey::SetValue(name, kind, data, ec);
    }

  private:
    // A reference to the owning store's string, so changing Refused between saves also changes
    // what keys that are already open refuse. The store must outlive every key it hands out.
    const std::string& Refused;
  };

public:
  explicit TRefusingStore(IStoreBackend& store) : TForwardingStore(store) {}
  std::unique_ptr<IStoreKey> OpenKey(std::string_view path, bool create, std::error_code& ec) override {
    std::unique_ptr<IStoreKey> key = TForwardingStore::OpenKey(path, create, ec);
    // A failed open returns null with ec as the forwarded call left it; only keys that did open
    // are wrapped.
    return key ? std::make_unique<TKey>(std::move(key), Refused) : nullptr;
  }
  // Public so the test can pick the refused name before each OK click.
  std::string Refused;
};

// A save that fails part-way leaves the stored sequence as it was, not half old and half new;
// once the store takes the writes, OK saves everything.
TEST(SequenceSaveReadBack, AFailedSaveLeavesTheStoredSequenceAsItWas) {
  test::TUserStoreSandbox sandbox;
  // The one stored value that every failed save must leave behind unchanged.
  test::MustOpen(sandbox.Backend(), layout::SequenceKey).WriteString("1", "/alt/bild.bmp");
  // The window writes through the refusing wrapper, while the checks below read the sandbox
  // directly.
  TRefusingStore store(sandbox.Backend());
  test::TFakeFiles files;
  const std::unique_ptr<IPathRules> paths = NativePathRules();
  test::TFakeLocale locale;
  test::TRecordingView view;
  TDualListDlg window(TSetupEnv{store, files, *paths, locale}, TLanguage::German);
  window.SetView(view);
  for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) {
    TImageEntry entry;
    entry.Name = name;
    entry.Columns = {"?x?", "?", "1", "", "/neu/", "+-+"};
    test::TDualListSetup::Add(window, TListSide::Sequence, std::move(entry));
  }
  // Joins the value names in store order and appends value 1's text, so one string shows both
  // which values exist and whether 1 was overwritten.
  const auto stored = [&] {
    std::error_code ec;
    const std::unique_ptr<IStoreKey> key = sandbox.Backend().OpenKey(layout::SequenceKey, false, ec);
    std::vector<TRawValue> values;
    EXPECT_TRUE(key && key->ListValues(values, ec));
    std::string text;
    for (const TRawValue& value : values)
      text += value.Name + " ";
    return text + test::MustOpen(sandbox.Backend(), layout::SequenceKey, false).ReadString("1");
  };
  // "3" fails partway through the sequence values; "RandomSequence" is a settings value, so a
  // failure outside the sequence key must leave the sequence untouched as well.
  for (const char* refused : {"3", "RandomSequence"}) {
    store.Refused = refused;
    window.OKBtnClick();
    // The window stays open and reports exactly one error per failed save; clearing the errors
    // lets the next pass count from zero.
    EXPECT_EQ(view.Closed, 0) << refused;
    EXPECT_EQ(view.Errors.size(), 1u) << refused;
    view.Errors.clear();
    EXPECT_EQ(stored(), "1 /alt/bild.bmp") << refused;
  }
  store.Refused.clear();
  window.OKBtnClick();
  EXPECT_EQ(view.Closed, 1);
  // Each of the three pictures gets its Tile and Zoom values from "+-+", and value 1 now holds the
  // new path.
  EXPECT_EQ(stored(), "1 1Tile 1Zoom 2 2Tile 2Zoom 3 3Tile 3Zoom /neu/a.bmp");
}

} // namespace
} // namespace valtura
