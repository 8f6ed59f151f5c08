// The about box's presenter with a view that records what it is told, and the texts it shows.

#include "about/About.h"

#include <gtest/gtest.h>

#include <vector>

namespace valtura {
namespace {

// Keeps the address of the texts it was given, how often it was shown modally, and each URL it was
// asked to open.
class TFakeAboutView : public IAboutBoxView {
public:
  const TAboutBoxLanguage* Texts = nullptr;
  int Shown = 0;
  std::vector<std::string> Opened;
  void ApplyTexts(const TAboutBoxLanguage& texts) override { Texts = &texts; }
  void ShowModal() override { ++Shown; }
  void OpenUrl(const std::string& url) override { Opened.push_back(url); }
};

TEST(AboutBox, CreationAppliesTheLanguageAndADoubleClickOpensAMailWithTheProductAsSubject) {
  // French has no texts of its own and is expected to get the English ones.
  for (const auto& [language, texts] : {std::pair{TLanguage::German, &GermanAboutBox},
                                        std::pair{TLanguage::English, &EnglishAboutBox},
                                        std::pair{TLanguage::French, &EnglishAboutBox}}) {
    TAboutBox box(language);
    TFakeAboutView view;
    box.SetView(view);
    box.FormCreate();
    EXPECT_EQ(view.Texts, texts);
    EXPECT_TRUE(view.Opened.empty());
    box.EMailLabelDblClick();
    // The double click opens exactly one mailto URL: the contact address, with the product name as
    // the subject.
    EXPECT_EQ(view.Opened, (std::vector<std::string>{"mailto:" + std::string(ContactAddress()) + "?subject=Valtura"}));
    box.Execute();
    EXPECT_EQ(view.Shown, 1);
  }
}

TEST(AboutBox, TheMailAddressIsTheBuildsAndTheSameInBothLanguages) {
  // The address comes from the build's definition, and the labels of both languages show that same
  // address.
  EXPECT_EQ(ContactAddress(), VALTURA_TEST_CONTACT_ADDRESS);
  EXPECT_EQ(GermanAboutBox.EMailLabel.Caption, ContactAddress());
  EXPECT_EQ(EnglishAboutBox.EMailLabel.Caption, ContactAddress());
  // Only the first 18 characters are checked, up to and including "Version" and its space.
  EXPECT_EQ(ProductNameText().substr(0, 18), "Valtura   Version ");
}

} // namespace
} // namespace valtura
