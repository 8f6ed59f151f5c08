#pragma once
// The message boxes of the Win32 view: a small modal dialog of our own, because the system's box
// cannot carry our button texts ("&Ja", "&Nein", "Abbrechen") in every language of Windows.

#include "language/Language.h"
#include "settings/ConfigDlg.h"

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace valtura {

enum class TMessageKind { Warning, Error };

// One button of a message box, with the result it answers.
struct TMessageButton {
  std::string Caption;
  int Result;
};

// Shows `text` (UTF-8, lines split at CR LF) under `title` with `buttons` in their order, owned by
// `owner` (which may be null); `defaultIndex` is the button Enter presses, Escape and the close
// box answer `escapeResult`. Returns the result of the button pressed.
int ShowMessageDialog(HWND owner, TMessageKind kind, std::string_view title, std::string_view text,
                      const std::vector<TMessageButton>& buttons, std::size_t defaultIndex, int escapeResult);

// The settings dialog's question under "Warnung": "&Ja" (the default), "&Nein", "Abbrechen"
// (also Escape).
TAnswer AskWarningBox(HWND owner, std::string_view text);
// A warning under "Warnung" with the button "OK".
void ShowWarningBox(HWND owner, std::string_view text);
// An error with the button "OK", as the top level shows an error no handler dealt with.
void ShowErrorBox(HWND owner, std::string_view title, std::string_view text);

// Tells the user in an error box that the settings store could not be opened: the lead text of
// `language`, then `problem` (the store's report).
void ShowStoreNotOpened(TLanguage language, const std::string& problem);

} // namespace valtura
