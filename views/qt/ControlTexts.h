#pragma once
// Putting a window's texts on its Qt controls: captions, hints as tool tips and accessible
// descriptions, and names for assistive tools where a control has no caption of its own.

#include "language/ControlTexts.h"
#include "language/DualListDialogLanguage.h"

#include <QString>

#include <initializer_list>
#include <string_view>
#include <utility>

class QAction;
class QWidget;

namespace valtura {

QString QtText(std::string_view text);

// A caption without the ampersands that mark shortcut letters ("&&" stays one "&").
QString WithoutShortcutMarks(const QString& caption);

// Caption and hint on a button, label, check box or group box; the hint is its tool tip and its
// accessible description. Unless `named` is false, a control without a caption is named by its
// hint, so that a screen reader can say what it does.
void ApplyText(QWidget* widget, const TVCLStringResource& text, bool named = true);
// The same with the name given where it is not empty.
void ApplyText(QWidget* widget, const TControlTexts& texts);
// ApplyText on each control of a window with its text, named.
using TControlText = std::pair<QWidget*, const TVCLStringResource&>;
void ApplyControlTexts(std::initializer_list<TControlText> controls);
// Caption and hint on a menu item; the hint is its tool tip and status tip.
void ApplyText(QAction* action, const TVCLStringResource& text);

} // namespace valtura
