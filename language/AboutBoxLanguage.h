#pragma once
// The texts of the about box in German and English: its captions and hints and the read-me text
// that is the program's only help. The contact address and the web address they name are settings
// of the build.

#include "language/DualListDialogLanguage.h"

#include <string_view>

namespace valtura {

struct TAboutBoxLanguage {
  TVCLStringResource AboutBox; // the window's title
  TVCLStringResource OKButton;
  TVCLStringResource Comments;
  TVCLStringResource EMailTitleLabel;
  TVCLStringResource EMailLabel; // caption: the contact address
  // Plain text with CR LF line ends, shown whole.
  std::string_view Readme;
};

extern const TAboutBoxLanguage GermanAboutBox;
extern const TAboutBoxLanguage EnglishAboutBox;

// German for German, English for every other language.
const TAboutBoxLanguage& AboutBoxTexts(TLanguage language);

// The address mails to the author go to (the build's VALTURA_CONTACT_ADDRESS).
std::string_view ContactAddress();

// The about box's product-name and rights-notice labels, the same in both languages.
std::string_view ProductNameText();
std::string_view RightsNoticeText();

} // namespace valtura
