#pragma once
// The about box in Qt: the panel with the icon, product, rights notice and mail link, the read-me
// text, and the OK button.

#include "about/About.h"

#include <QDialog>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace valtura {

class TAboutBoxView final : public QDialog, public IAboutBoxView {
  Q_OBJECT

public:
  // Builds the box, binds it to `presenter` and runs its creation handler.
  explicit TAboutBoxView(TAboutBox& presenter, QWidget* parent = nullptr);
  ~TAboutBoxView() override;

  // The controls by their names, for the wiring tests.
  QFrame* Panel1 = nullptr;
  QLabel* ProgramIcon = nullptr;
  QLabel* ProductName = nullptr;
  QLabel* Copyright = nullptr;
  QLabel* Comments = nullptr;
  QLabel* EMailTitleLabel = nullptr;
  QLabel* EMailLabel = nullptr;
  QPushButton* OKButton = nullptr;
  QPlainTextEdit* ReadmeMemo = nullptr;

  // IAboutBoxView
  void ApplyTexts(const TAboutBoxLanguage& texts) override;
  void ShowModal() override;
  void OpenUrl(const std::string& url) override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  TAboutBox& Presenter;
};

} // namespace valtura
