/*
 * Builds the about dialog with fixed, absolutely placed children, binds it to its presenter and
 * lets the presenter fill in the language-dependent texts through ApplyTexts. A double click on
 * the mail label is caught by the dialog's own event filter and reported to the presenter, which
 * may in turn call OpenUrl. Each show that the program asks for centres the box on its screen and
 * scrolls the read-me text back to its start.
 */
#include "views/qt/AboutBoxView.h"

#include "views/qt/ControlTexts.h"
#include "views/qt/ProgramIcon.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QUrl>

namespace valtura {

TAboutBoxView::TAboutBoxView(TAboutBox& presenter, QWidget* parent) : QDialog(parent), Presenter(presenter) {
  setObjectName("AboutBox");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(492, 389);

  Panel1 = new QFrame(this);
  Panel1->setGeometry(10, 10, 472, 100);
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel1->setLineWidth(2);

  ProgramIcon = new QLabel(Panel1);
  ProgramIcon->setGeometry(10, 10, 48, 48);
  // The launcher's icon, drawn for the screen's density.
  ProgramIcon->setPixmap(valtura::ProgramIcon().pixmap(QSize(48, 48), devicePixelRatioF()));
  ProgramIcon->setScaledContents(true);

  // Each label is only moved, not sized; ApplyTexts later fits each one to its text with
  // adjustSize.
  auto label = [this](int x, int y) {
    auto* text = new QLabel(Panel1);
    text->move(x, y);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return text;
  };
  ProductName = label(70, 10);
  Copyright = label(70, 30);
  Comments = label(70, 50);
  EMailTitleLabel = label(70, 70);
  // Made apart from the others so that it is not text-selectable: it is drawn as a link, in italic
  // and underlined with a pointing cursor, and its double clicks reach eventFilter.
  EMailLabel = new QLabel(Panel1);
  EMailLabel->move(126, 70);
  QFont linkFont = EMailLabel->font();
  linkFont.setItalic(true);
  linkFont.setUnderline(true);
  EMailLabel->setFont(linkFont);
  EMailLabel->setCursor(Qt::PointingHandCursor);
  EMailLabel->installEventFilter(this);
  // The fixed texts, the same in both languages.
  ProductName->setText(QtText(ProductNameText()));
  Copyright->setText(QtText(RightsNoticeText()));

  OKButton = new QPushButton(this);
  OKButton->setGeometry(200, 352, 92, 30);
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

  ReadmeMemo = new QPlainTextEdit(this);
  ReadmeMemo->setGeometry(10, 120, 472, 222);
  ReadmeMemo->setReadOnly(true);
  // Read-only, yet the keyboard can still move through the text and select it.
  ReadmeMemo->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
  ReadmeMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  ReadmeMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);

  const std::pair<QObject*, const char*> names[] = {
      {Panel1, "Panel1"},           {ProgramIcon, "ProgramIcon"},         {ProductName, "ProductName"},
      {Copyright, "Copyright"},     {Comments, "Comments"},               {EMailTitleLabel, "EMailTitleLabel"},
      {EMailLabel, "EMailLabel"},   {OKButton, "OKButton"},               {ReadmeMemo, "ReadmeMemo"}};
  for (const auto& [object, name] : names)
    object->setObjectName(name);

  // SetView comes first, so that anything FormCreate asks of the view finds it bound.
  Presenter.SetView(*this);
  Presenter.FormCreate();
}

TAboutBoxView::~TAboutBoxView() = default;

void TAboutBoxView::ApplyTexts(const TAboutBoxLanguage& texts) {
  setWindowTitle(QtText(texts.AboutBox.Caption));
  ApplyControlTexts({{OKButton, texts.OKButton},
              {Comments, texts.Comments},
              {EMailTitleLabel, texts.EMailTitleLabel},
              {EMailLabel, texts.EMailLabel}});
  // Without this each label keeps the default size it got when it was made, and a longer text, as
  // in the other language, would be cut off.
  for (QLabel* text : {ProductName, Copyright, Comments, EMailTitleLabel, EMailLabel})
    text->adjustSize();
  // Windows line ends become single line breaks before the text reaches the memo.
  ReadmeMemo->setPlainText(QtText(texts.Readme).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  // The memo is named by the box's title; its text interface gives a screen reader the whole text.
  ReadmeMemo->setAccessibleName(windowTitle());
}

void TAboutBoxView::ShowModal() { exec(); }

void TAboutBoxView::OpenUrl(const std::string& url) {
  // In strict mode malformed text gives an invalid QUrl instead of a silently corrected one; the
  // result of openUrl is not used.
  QDesktopServices::openUrl(QUrl(QString::fromStdString(url), QUrl::StrictMode));
}

bool TAboutBoxView::eventFilter(QObject* watched, QEvent* event) {
  // The double click is consumed here; every other event, and every event of other objects, goes
  // on to the base class.
  if (watched == EMailLabel && event->type() == QEvent::MouseButtonDblClick) {
    Presenter.EMailLabelDblClick();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TAboutBoxView::showEvent(QShowEvent* event) {
  // Spontaneous shows come from the window system, for example on restoring a minimised window;
  // they keep the box's position and the memo's cursor.
  if (!event->spontaneous()) {
    if (QScreen* screen = this->screen()) {
      // Before the first show the frame may not be known yet, so the area is at least the client
      // size.
      QRect area(QPoint(), frameGeometry().size().expandedTo(size()));
      area.moveCenter(screen->availableGeometry().center());
      move(area.topLeft());
    }
    ReadmeMemo->moveCursor(QTextCursor::Start);
  }
  QDialog::showEvent(event);
}

} // namespace valtura
