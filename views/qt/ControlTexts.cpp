/*
 * Turns the program's UTF-8 texts into QStrings and puts captions and hints on Qt widgets and menu
 * actions. Every widget overload goes through ApplyCaptionAndHint, which sets a caption only on
 * widget kinds that have one and sets the hint on all of them. The overloads differ only in how
 * the accessible name is chosen.
 */
#include "views/qt/ControlTexts.h"

#include "text/Captions.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>

namespace valtura {

// The size is passed explicitly, so a view that is not null-terminated is read only up to its end.
QString QtText(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QString WithoutShortcutMarks(const QString& caption) {
  // The QString goes out to UTF-8 for the shared marks stripper and back again. The temporary
  // std::string lives to the end of the full expression, so the view stays valid for the call.
  return QString::fromStdString(WithoutShortcutMarks(std::string_view(caption.toStdString())));
}

namespace {

void ApplyCaptionAndHint(QWidget* widget, const QString& caption, const QString& hint) {
  // A widget of any other kind gets no caption, but it still gets the hint below.
  if (auto* button = qobject_cast<QAbstractButton*>(widget))
    button->setText(caption);
  else if (auto* label = qobject_cast<QLabel*>(widget))
    label->setText(caption);
  else if (auto* group = qobject_cast<QGroupBox*>(widget))
    group->setTitle(caption);
  widget->setToolTip(hint);
  widget->setAccessibleDescription(hint);
}

} // namespace

void ApplyText(QWidget* widget, const TVCLStringResource& text, bool named) {
  const QString caption = QtText(text.Caption);
  const QString hint = QtText(text.Hint);
  ApplyCaptionAndHint(widget, caption, hint);
  // Only an empty caption falls back to the hint as the name. A button with a caption keeps the
  // name Qt takes from its text.
  if (named && caption.isEmpty())
    widget->setAccessibleName(hint);
}

void ApplyText(QWidget* widget, const TControlTexts& texts) {
  ApplyCaptionAndHint(widget, QtText(texts.Caption), QtText(texts.Hint));
  if (!texts.Name.empty())
    widget->setAccessibleName(QtText(texts.Name));
}

void ApplyControlTexts(std::initializer_list<TControlText> controls) {
  for (const auto& [widget, text] : controls)
    ApplyText(widget, text);
}

void ApplyText(QAction* action, const TVCLStringResource& text) {
  action->setText(QtText(text.Caption));
  action->setToolTip(QtText(text.Hint));
  action->setStatusTip(QtText(text.Hint));
}

} // namespace valtura
