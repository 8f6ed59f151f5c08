// The texts of the settings dialog and the about box: the language rule, the messages of clearing
// the store, the words for Windows' own parts by platform, and the read-me text's sections.

#include "language/AboutBoxLanguage.h"
#include "language/ConfigDialogLanguage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace valtura {
namespace {

// Compares addresses, so both lookups must hand back the shared tables themselves; every language
// but German, NoLanguage included, gets the English ones.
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

// Each confirmation must end in the given tail and hold exactly one line break, written as CR LF.
TEST(Texts, TheConfirmationHasTwoSentencesOnTwoLines) {
  const std::pair<std::string_view, std::string_view> texts[] = {
      {GermanConfigDialog.ConfirmClearing, "mit \"Abbrechen\" schließen!\r\nWollen Sie die Einstellungen löschen?"},
      {EnglishConfigDialog.ConfirmClearing, "with \"Cancel\"!\r\nDo you want to remove the settings?"},
  };
  for (const auto& [text, end] : texts) {
    // Guards the subtraction below: a text shorter than its tail would wrap the size_t offset.
    ASSERT_GE(text.size(), end.size());
    EXPECT_EQ(text.substr(text.size() - end.size()), end);
    // The first LF must follow the first CR LF's CR directly; with no CR LF at all, npos + 1 wraps
    // to 0 and the check fails.
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
    // The first and the last LF coincide, so there is only one.
    EXPECT_EQ(text.find('\n'), text.rfind('\n'));
  }
}

#ifdef _WIN32
// Only Windows builds keep the words for Windows, its registry and its desktop extras.
TEST(Texts, OnWindowsTheTextsNameWindowsAndItsRegistry) {
  EXPECT_EQ(GermanConfigDialog.ClearRegistryButton.Caption, "&Registry löschen");
  EXPECT_EQ(GermanConfigDialog.StartUpLinkCheckBox.Caption, "Hintergrund bei jedem Start von Windows wechseln");
  EXPECT_EQ(GermanConfigDialog.WinDirCheckBox.Hint, "Bilder im Windows-Ordner suchen");
  EXPECT_EQ(GermanConfigDialog.ZoomCheckBox.Hint, "Kleinere Bilder werden auf Bildschirmgröße gezoomt (mit MS Plus!)");
  EXPECT_EQ(GermanConfigDialog.DeleteFailed, "Der Registrierungseintrag konnte nicht gelöscht werden!");
  EXPECT_EQ(EnglishConfigDialog.ClearRegistryButton.Hint, "Remove all entries from the system registry");
  EXPECT_EQ(EnglishConfigDialog.StartUpLinkCheckBox.Hint, "Runs program at Windows startup");
  EXPECT_EQ(EnglishConfigDialog.WinDirCheckBox.Caption, "&Windows directory");
  EXPECT_EQ(EnglishConfigDialog.DeleteFailed, "The registry entry could not be deleted!");
  EXPECT_NE(EnglishConfigDialog.ConfirmClearing.find("from the system registry"), std::string_view::npos);
}
#else
// Every text of the settings dialog, caption and hint alike, and its two messages.
std::vector<std::string_view> DialogTexts(const TConfigDialogLanguage& texts) {
  // Lists 24 caption-and-hint pairs; a text member left out of this array escapes the word search
  // below.
  const TVCLStringResource pairs[] = {
      texts.ConfigDialog,      texts.OKButton,         texts.CancelButton,     texts.CommitButton,
      texts.ClearRegistryButton, texts.ViewGroupBox,   texts.TileRadioButton,  texts.CenterRadioButton,
      texts.ZoomCheckBox,      texts.IconSizeGroupBox, texts.IconSizeXLabel,   texts.IconSizeXComboBox,
      texts.IconSizeYLabel,    texts.IconSizeYComboBox, texts.StartUpLinkCheckBox, texts.DirectoriesGroupBox,
      texts.WinDirCheckBox,    texts.AllFormatsCheckBox, texts.DirListBox,       texts.AddDirButton,     texts.DeleteDirButton,
      texts.ChangeEveryLabel,  texts.ChangeEverySpinBox, texts.EachScreenCheckBox};
  std::vector<std::string_view> all;
  for (const TVCLStringResource& pair : pairs) {
    all.push_back(pair.Caption);
    all.push_back(pair.Hint);
  }
  all.push_back(texts.ConfirmClearing);
  all.push_back(texts.DeleteFailed);
  all.push_back(texts.ChangeEveryOff);
  return all;
}

// "egistr" leaves out the first letter so that "Registry", "registry" and "Registrierung" all
// match.
TEST(Texts, ElsewhereNoTextNamesWindowsOrTheRegistry) {
  for (const TConfigDialogLanguage* texts : {&GermanConfigDialog, &EnglishConfigDialog})
    for (const std::string_view text : DialogTexts(*texts))
      for (const std::string_view word : {"Windows", "egistr", "Plus!"})
        EXPECT_EQ(text.find(word), std::string_view::npos) << text;
  // The read-me quotes the captions the dialog shows.
  for (const auto& [readme, caption] :
       {std::pair{GermanAboutBox.Readme, GermanConfigDialog.StartUpLinkCheckBox.Caption},
        std::pair{EnglishAboutBox.Readme, EnglishConfigDialog.StartUpLinkCheckBox.Caption}}) {
    // The read-me quotes the start-up check box's caption between double quotes, so changing that
    // caption means changing both read-mes with it.
    EXPECT_NE(readme.find("\"" + std::string(caption) + "\""), std::string_view::npos) << caption;
    EXPECT_EQ(readme.find("Plus!"), std::string_view::npos);
  }
  // Off Windows the failure message speaks of settings, not of a registry entry.
  EXPECT_EQ(GermanConfigDialog.DeleteFailed, "Die Einstellungen konnten nicht gelöscht werden!");
  EXPECT_EQ(EnglishConfigDialog.DeleteFailed, "The settings could not be deleted!");
}
#endif

// The paragraphs of a text, separated by an empty line.
std::vector<std::string> Paragraphs(std::string_view text) {
  // Splits at each CR LF CR LF: "a\r\n\r\nb" gives {"a", "b"}, a text without one gives itself
  // alone, and an empty text gives one empty paragraph.
  std::vector<std::string> paragraphs;
  std::size_t start = 0;
  // The next search starts 4 characters on, just past the separator; with a third CR LF,
  // "a\r\n\r\n\r\nb" gives {"a", "\r\nb"}.
  for (std::size_t gap; (gap = text.find("\r\n\r\n", start)) != std::string_view::npos; start = gap + 4)
    paragraphs.emplace_back(text.substr(start, gap - start));
  // The rest after the last separator is always added, so there is one paragraph more than
  // separators.
  paragraphs.emplace_back(text.substr(start));
  return paragraphs;
}

TEST(Texts, TheReadmeHasItsSevenSectionsInBothLanguages) {
  for (const TAboutBoxLanguage* texts : {&GermanAboutBox, &EnglishAboutBox}) {
    const std::string_view readme = texts->Readme;
    for (std::size_t at = readme.find('\n'); at != std::string_view::npos; at = readme.find('\n', at + 1))
      ASSERT_EQ(readme[at - 1], '\r') << "a line ends without CR at " << at;
    // Any CR must begin the first CR LF, so no lone CR comes before the first line break.
    EXPECT_EQ(readme.find('\r'), readme.find("\r\n"));
    const std::vector<std::string> sections = Paragraphs(readme);
    // Seven sections means exactly six blank lines between them in each language.
    ASSERT_EQ(sections.size(), 7u);
    for (std::size_t i = 0; i < sections.size(); ++i) {
      // Indices 1, 4, 5 and 6 are sections 2, 5, 6 and 7; sections 1, 3 and 4 must not begin with
      // a heading.
      const bool headed = i == 1 || i >= 4;
      EXPECT_EQ(sections[i].rfind("--- ", 0) == 0, headed) << "section " << i + 1;
      if (headed) {
        EXPECT_NE(sections[i].find(" ---\r\n"), std::string::npos) << "section " << i + 1;
      }
    }
    // rfind(x, 0) == 0 is a starts-with test; the installation section opens with its heading and
    // then step 1.
    EXPECT_EQ(sections[1].rfind("--- Installation ---\r\n1. ", 0), 0u);
    EXPECT_NE(sections[1].find("\r\n7. "), std::string::npos);
    EXPECT_EQ(sections[6].rfind("--- Updates ---", 0), 0u);
    // Sections 3 and 4 describe the command-line switches: -now and -auto in one, both -lang
    // values in the other.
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
