// The configuration program's very main sequence, ended as soon as both lists are filled and
// drawn: bench/valtsel-startup.sh times it as a whole program.

#include "programs/Valtsel/Valtsel.h"
#include "selection/SetupDlg.h"
#include "views/qt/DualListDlgView.h"

#include <QEvent>
#include <QTimer>
#include <QTreeView>

#include <cstdlib>

namespace {

// Ends the program after each list's first painting that shows rows.
class TFilledAndDrawn : public QObject {
public:
  TFilledAndDrawn(valtura::TDualListDlg& presenter, valtura::TDualListDlgView& view) : Presenter(presenter) {
    Watch(view.SrcList->viewport(), Presenter.SrcList(), SourceDrawn);
    Watch(view.DstList->viewport(), Presenter.DstList(), SequenceDrawn);
  }

private:
  void Watch(QWidget* viewport, const valtura::TEntryList& list, bool& drawn) {
    Watched.push_back({viewport, &list, &drawn});
    viewport->installEventFilter(this);
  }
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Paint)
      for (const TWatched& watched : Watched)
        if (watched.Viewport == object && watched.List->Count() != 0)
          *watched.Drawn = true;
    if (SourceDrawn && SequenceDrawn && !Quitting) {
      Quitting = true;
      // After this painting has reached the screen. What comes after (tearing the window and the
      // catalogue down) is not part of the start-up.
      QTimer::singleShot(0, [] { std::_Exit(0); });
    }
    return false;
  }

  struct TWatched {
    QObject* Viewport;
    const valtura::TEntryList* List;
    bool* Drawn;
  };
  valtura::TDualListDlg& Presenter;
  std::vector<TWatched> Watched;
  bool SourceDrawn = false, SequenceDrawn = false, Quitting = false;
};

} // namespace

int main(int argc, char** argv) {
  std::unique_ptr<TFilledAndDrawn> probe;
  return valtura::RunValtsel(argc, argv, [&](valtura::TDualListDlg& presenter, valtura::TDualListDlgView& view) {
    probe = std::make_unique<TFilledAndDrawn>(presenter, view);
  });
}
