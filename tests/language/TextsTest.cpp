// The texts of the settings dialog and the about box: the language rule, the messages of clearing
// the store, and the read-me text's sections.

#include "language/AboutBoxLanguage.h"
#include "language/ConfigDialogLanguage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace valtura {
namespace {

TEST(Texts, GermanForGermanAndEnglishForEveryOtherLanguage) {
  EXPECT_EQ(&ConfigDialogTexts(TLanguage::German), &GermanConfigDialog);
  EXPECT_EQ(&AboutBoxTexts(TLanguage::German), &GermanAboutBox);
  for (const TLanguage language : {TLanguage::English, TLanguage::French, TLanguage::NoLanguage}) {
    EXPECT_EQ(&ConfigDialogTexts(language), &EnglishConfigDialog);
    EXPECT_EQ(&AboutBoxTexts(language), &EnglishAboutBox);
  }
  EXPECT_EQ(GermanConfigDialog.CommitButton.Caption, "Ü&bernehmen");
  EXPECT_EQ(EnglishConfigDialog.DirListBox.Hint, "Other folders in which to search for pictures");
  EXPECT_EQ(GermanAboutBox.EMailLabel.Hint, "Mit Doppelklick wird das Standard-Mail-Programm aufgerufen");
}

TEST(Texts, TheConfirmationHasTwoSentencesOnTwoLines) {
  const std::pair<std::string_view, std::string_view> texts[] = {
      {GermanConfigDialog.ConfirmClearing, "mit \"Abbrechen\" schließen!\r\nWollen Sie die Einstellungen löschen?"},
      {EnglishConfigDialog.ConfirmClearing, "with \"Cancel\"!\r\nDo you want to remove the settings?"},
  };
  for (const auto& [text, end] : texts) {
    ASSERT_GE(text.size(), end.size());
    EXPECT_EQ(text.substr(text.size() - end.size()), end);
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
    EXPECT_EQ(text.find('\n'), text.rfind('\n'));
  }
  EXPECT_EQ(GermanConfigDialog.DeleteFailed, "Der Registrierungseintrag konnte nicht gelöscht werden!");
  EXPECT_EQ(EnglishConfigDialog.DeleteFailed, "The registry entry could not be deleted!");
}

// The paragraphs of a text, separated by an empty line.
std::vector<std::string> Paragraphs(std::string_view text) {
  std::vector<std::string> paragraphs;
  std::size_t start = 0;
  for (std::size_t gap; (gap = text.find("\r\n\r\n", start)) != std::string_view::npos; start = gap + 4)
    paragraphs.emplace_back(text.substr(start, gap - start));
  paragraphs.emplace_back(text.substr(start));
  return paragraphs;
}

TEST(Texts, TheReadmeHasItsSevenSectionsInBothLanguages) {
  for (const TAboutBoxLanguage* texts : {&GermanAboutBox, &EnglishAboutBox}) {
    const std::string_view readme = texts->Readme;
    for (std::size_t at = readme.find('\n'); at != std::string_view::npos; at = readme.find('\n', at + 1))
      ASSERT_EQ(readme[at - 1], '\r') << "a line ends without CR at " << at;
    EXPECT_EQ(readme.find('\r'), readme.find("\r\n"));
    const std::vector<std::string> sections = Paragraphs(readme);
    ASSERT_EQ(sections.size(), 7u);
    for (std::size_t i = 0; i < sections.size(); ++i) {
      const bool headed = i == 1 || i >= 4;
      EXPECT_EQ(sections[i].rfind("--- ", 0) == 0, headed) << "section " << i + 1;
      if (headed) {
        EXPECT_NE(sections[i].find(" ---\r\n"), std::string::npos) << "section " << i + 1;
      }
    }
    EXPECT_EQ(sections[1].rfind("--- Installation ---\r\n1. ", 0), 0u);
    EXPECT_NE(sections[1].find("\r\n7. "), std::string::npos);
    EXPECT_EQ(sections[6].rfind("--- Updates ---", 0), 0u);
    EXPECT_NE(sections[2].find("-now"), std::string::npos);
    EXPECT_NE(sections[2].find("-auto"), std::string::npos);
    EXPECT_NE(sections[3].find("-lang=de"), std::string::npos);
    EXPECT_NE(sections[3].find("-lang=en"), std::string::npos);
    EXPECT_NE(sections[5].find(ContactAddress()), std::string::npos);
    // On Linux the log-on step stands where Windows starts the auto program.
    EXPECT_NE(sections[1].find("valtura-logon"), std::string::npos);
  }
}

} // namespace
} // namespace valtura
