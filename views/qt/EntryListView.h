#pragma once
// A list of the selection window: a report-style item view that hands its drags and drops to the
// window instead of to its model. A drag carries only which list of which window it comes from;
// the presenter decides what a drop does.

#include "selection/IDualListDlgView.h"

#include <QTreeView>

#include <functional>
#include <optional>

class QMimeData;

namespace valtura {

class TEntryListView final : public QTreeView {
  Q_OBJECT

public:
  // `window` tells drags of this window from those of another one; `side` is this list.
  TEntryListView(const void* window, TListSide side, QWidget* parent = nullptr);

  TListSide Side() const { return ListSide; }
  // What a drag of `side` in `window` carries.
  static QMimeData* DragData(const void* window, TListSide side);
  // The list a drag comes from, when it is a drag of one of `window`'s lists.
  static std::optional<TListSide> DragOrigin(const void* window, const QMimeData* data);
  // The pictures a drag shows, for one picture or several, at the given side length.
  static QPixmap DragPixmap(TDragCursor cursor, int side);

  // Set by the window: which look a drag starts with; whether a drag from `origin` may drop on
  // `row` (-1: empty space); the drop itself.
  std::function<TDragCursor()> OnStartDrag;
  std::function<bool(std::optional<TListSide> origin, int row)> OnDragOver;
  std::function<void(std::optional<TListSide> origin, int row)> OnDrop;

  // The hint painted in the empty area while the list has no rows, and given to screen readers
  // after the list's own description; "" for none.
  void SetEmptyHint(const QString& hint);
  const QString& EmptyHint() const { return Hint; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void startDrag(Qt::DropActions supportedActions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  int RowAt(const QPoint& point) const;

  const void* Window;
  TListSide ListSide;
  QString Hint;
  QString OwnDescription;
};

} // namespace valtura
