#pragma once
// The about box without its toolkit: product information, the read-me text and the mail link. A
// view (IAboutBoxView) shows the texts and forwards the user's acts.

#include "language/AboutBoxLanguage.h"

#include <string>

namespace valtura {

class IAboutBoxView {
public:
  virtual ~IAboutBoxView() = default;
  // Puts every caption and hint on its control, and the read-me text into the memo.
  virtual void ApplyTexts(const TAboutBoxLanguage& texts) = 0;
  // Shows the box modally; returns when it is closed.
  virtual void ShowModal() = 0;
  // Hands `url` to the desktop's handler for it; whether one was started is not looked at.
  virtual void OpenUrl(const std::string& url) = 0;
};

// The link that opens a new mail to the author with the product's name as its subject.
std::string MailLink();

class TAboutBox {
public:
  explicit TAboutBox(TLanguage language) : LanguageTexts(&AboutBoxTexts(language)) {}
  TAboutBox(const TAboutBox&) = delete;
  TAboutBox& operator=(const TAboutBox&) = delete;

  // The view that shows this box; set before FormCreate and kept until the box is gone.
  void SetView(IAboutBoxView& view) { View = &view; }

  // Shows the box modally, as the selection window's help button does.
  void Execute();

  // Handlers, each run by the view on its window's event.
  void FormCreate() { ApplyLanguage(); }
  void ApplyLanguage();
  void EMailLabelDblClick();

  const TAboutBoxLanguage& Texts() const { return *LanguageTexts; }

private:
  const TAboutBoxLanguage* LanguageTexts;
  IAboutBoxView* View = nullptr;
};

} // namespace valtura
