#include "about/About.h"

namespace valtura {

std::string MailLink() {
  // No blank after "mailto:": a URL holds none, and mail programs would take it into the address.
  return "mailto:" + std::string(ContactAddress()) + "?subject=Valtura";
}

void TAboutBox::Execute() {
  if (View)
    View->ShowModal();
}

void TAboutBox::ApplyLanguage() {
  if (View)
    View->ApplyTexts(Texts());
}

void TAboutBox::EMailLabelDblClick() {
  if (View)
    View->OpenUrl(MailLink());
}

} // namespace valtura
