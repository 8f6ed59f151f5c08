// The stored sequence's reader and writer, against every store backend, and the value codec.

#include "store/Layout.h"
#include "store/Sequence.h"
#include "store/StoreText.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace valtura {
namespace {

// Key opens SlideBmps below the test root with create on, so it exists from a test's first call.
class SequenceTest : public ::testing::Test {
protected:
  test::TTestStore Env;
  TStoreKey Key() { return *TStore(Env.Backend()).OpenKey(Env.Root() + "\\SlideBmps", true); }
  // The numbered values 1..last as "name=text" or "name=#n", absent ones left out.
  std::vector<std::string> Values(int last) {
    const TStoreKey key = Key();
    std::vector<std::string> out;
    for (int n = 1; n <= last; ++n) {
      if (const auto path = key.TryReadString(layout::PictureValue(n)); path && !path.Value().empty())
        out.push_back(std::to_string(n) + "=" + path.Value());
      for (const std::string& name : {layout::TileValue(n), layout::ZoomValue(n)})
        if (const auto flag = key.TryReadInteger(name))
          out.push_back(name + "=#" + std::to_string(flag.Value()));
    }
    return out;
  }
};

// The rows cover each mode combination. A Tile of nullopt writes no Tile value (picture 2), an
// empty mode writes neither value (picture 3), and a repeated path is stored again as it stands
// (picture 4).
TEST_F(SequenceTest, WrittenSequenceReadsBackWithItsModes) {
  const std::vector<TStoredPicture> pictures = {
      {"C:\\a.bmp", {true, TZoom::Off}}, {"/b ü.bmp", {std::nullopt, TZoom::Stretched}}, {"c.bmp", {}},
      {"C:\\a.bmp", {false, {}}},      {"d.bmp", {false, TZoom::Fit}},                 {"e.bmp", {true, TZoom::Fill}}};
  TStoreKey key = Key();
  ASSERT_FALSE(WriteSequence(key, pictures));
  std::vector<TStoredPicture> read;
  // Modes are read by the 1-based number, so path i pairs with number i + 1.
  const std::vector<std::string> paths = ReadSequencePaths(key);
  for (std::size_t i = 0; i < paths.size(); ++i)
    read.push_back({paths[i], ReadPictureMode(key, i + 1)});
  EXPECT_EQ(read, pictures);
  // The Zoom numbers written are Off 0, Stretched 1, Fit 6 and Fill 10; Tile is 1 or 0.
  EXPECT_EQ(Values(6), (std::vector<std::string>{"1=C:\\a.bmp", "1Tile=#1", "1Zoom=#0", "2=/b ü.bmp", "2Zoom=#1",
                                                 "3=c.bmp", "4=C:\\a.bmp", "4Tile=#0", "5=d.bmp", "5Tile=#0",
                                                 "5Zoom=#6", "6=e.bmp", "6Tile=#1", "6Zoom=#10"}));
  // Numbers other than 0, 6 and 10 stretch, as every number but 0 did before fit and fill.
  key.WriteInteger(layout::ZoomValue(1), 2);
  // A negative number stretches as well.
  key.WriteInteger(layout::ZoomValue(2), -1);
  EXPECT_EQ(ReadPictureMode(key, 1).Zoom, TZoom::Stretched);
  EXPECT_EQ(ReadPictureMode(key, 2).Zoom, TZoom::Stretched);
}

// Five old entries, each with both modes, and a value "7" after a gap at 6. Writing three pictures
// replaces 1 to 3 and their modes and deletes 4 and 5 with theirs. The deletion stops at the
// absent 6, so 7 survives.
TEST_F(SequenceTest, WritingReplacesModesAndDeletesLeftoversUpToTheFirstGap) {
  TStoreKey key = Key();
  for (int n = 1; n <= 5; ++n) {
    key.WriteString(layout::PictureValue(n), "old" + std::to_string(n));
    key.WriteBool(layout::TileValue(n), true);
    key.WriteBool(layout::ZoomValue(n), true);
  }
  // Number 6 is left unwritten, so this value lies beyond the first gap.
  key.WriteString("7", "beyond the gap");
  const std::vector<TStoredPicture> pictures = {{"x", {}}, {"y", {false, std::nullopt}}, {"z", {std::nullopt, TZoom::Off}}};
  ASSERT_FALSE(WriteSequence(key, pictures));
  EXPECT_EQ(Values(7), (std::vector<std::string>{"1=x", "2=y", "2Tile=#0", "3=z", "3Zoom=#0", "7=beyond the gap"}));

  // An empty sequence deletes everything up to the first gap.
  ASSERT_FALSE(WriteSequence(key, {}));
  // Only the value beyond the gap is left.
  EXPECT_EQ(Values(7), (std::vector<std::string>{"7=beyond the gap"}));
}

// Paths are read from 1 until a number is absent, empty or not text. Damaging 3 gives two paths;
// an integer at 2 gives one.
TEST_F(SequenceTest, ReadingStopsAtTheFirstAbsentEmptyOrUnreadableNumber) {
  const struct {
    const char* Name;
    void (*Damage)(TStoreKey&);
    std::size_t Expected;
  } cases[] = {
      {"absent", [](TStoreKey& k) { k.DeleteValue("3"); }, 2},
      {"empty", [](TStoreKey& k) { k.WriteString("3", ""); }, 2},
      {"an integer", [](TStoreKey& k) { k.WriteInteger("2", 3); }, 1},
      {"intact", [](TStoreKey&) {}, 4},
  };
  for (const auto& c : cases) {
    TStoreKey key = Key();
    for (int n = 1; n <= 4; ++n)
      key.WriteString(layout::PictureValue(n), "p" + std::to_string(n));
    // The damage comes after all four paths are written, so only the damaged number and the ones
    // after it are lost.
    c.Damage(key);
    EXPECT_EQ(ReadSequencePaths(key).size(), c.Expected) << c.Name;
  }
}

// ü (U+00FC) becomes FC 00 and € (U+20AC) becomes AC 20, and two zero bytes close the text.
// Decoding stops at the first zero unit and drops a lone trailing byte, so {'o', 0, 'k'} gives
// "o". Integers take exactly four bytes, so five give nullopt.
TEST(StoreText, StringsAreUtf16LittleEndianWithAClosingZero) {
  EXPECT_EQ(EncodeStoreText("aü€"), (std::vector<std::uint8_t>{'a', 0, 0xFC, 0, 0xAC, 0x20, 0, 0}));
  EXPECT_EQ(EncodeStoreText(""), (std::vector<std::uint8_t>{0, 0}));
  const std::vector<std::uint8_t> cut = {'o', 0, 'k', 0, 0, 0, 'x', 0};
  EXPECT_EQ(DecodeStoreText(cut), "ok");
  EXPECT_EQ(DecodeStoreText(std::vector<std::uint8_t>{'o', 0, 'k'}), "o");
  // The emoji lies outside the basic plane, so its round trip goes through a surrogate pair.
  EXPECT_EQ(DecodeStoreText(EncodeStoreText("Grüße/日本/😀")), "Grüße/日本/😀");
  EXPECT_EQ(DecodeStoreInteger(EncodeStoreInteger(-2)), -2);
  EXPECT_EQ(DecodeStoreInteger(std::vector<std::uint8_t>{1, 0, 0, 0, 0}), std::nullopt);
}

} // namespace
} // namespace valtura
