/*
 * Implements the selection window's list widget. A drag carries a text tag naming the process, the
 * window and the list it started in, and each drop target reads that tag back to learn the origin.
 * Whether a drop is allowed, and what it does, is left to the OnDragOver and OnDrop callbacks the
 * window sets. While the model has no rows, the list paints a hint and adds it to its accessible
 * description.
 */
#include "views/qt/EntryListView.h"

#include <QCoreApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QAbstractItemModel>
#include <QPainter>

namespace valtura {

namespace {

// Private to the program: another program's drop of files or text is refused by its format alone.
const QString DragFormat = QStringLiteral("application/x-valtura-pictures");

// The process id, then the window's address in hexadecimal. A drag from another process, or from
// another window of this one, carries a different tag and is refused.
QByteArray Tag(const void* window) {
  return QByteArray::number(QCoreApplication::applicationPid()) + ':' +
         QByteArray::number(reinterpret_cast<quintptr>(window), 16);
}

} // namespace

TEntryListView::TEntryListView(const void* window, TListSide side, QWidget* parent)
    : QTreeView(parent), Window(window), ListSide(side) {
  setDragEnabled(true);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDropIndicatorShown(false);
}

QMimeData* TEntryListView::DragData(const void* window, TListSide side) {
  auto* data = new QMimeData;
  // The payload reads "<pid>:<hex address>:source" or ends in ":sequence".
  data->setData(DragFormat, Tag(window) + (side == TListSide::Source ? ":source" : ":sequence"));
  return data;
}

std::optional<TListSide> TEntryListView::DragOrigin(const void* window, const QMimeData* data) {
  if (!data || !data->hasFormat(DragFormat))
    return std::nullopt;
  const QByteArray payload = data->data(DragFormat);
  const QByteArray tag = Tag(window) + ':';
  if (!payload.startsWith(tag))
    return std::nullopt;
  // Only the exact text after the tag counts; any other ending gives no origin.
  const QByteArray side = payload.mid(tag.size());
  if (side == "source")
    return TListSide::Source;
  if (side == "sequence")
    return TListSide::Sequence;
  return std::nullopt;
}

QPixmap TEntryListView::DragPixmap(TDragCursor cursor, int side) {
  // A framed picture with a hill and a sun; several pictures are three of them fanned out.
  const int sheets = cursor == TDragCursor::Multi ? 3 : 1;
  // For example, a side of 32 with Multi gives a step of 4 and sheets of 24, offset by 0, 4 and 8
  // pixels.
  const int step = side / 8;
  const int card = side - step * (sheets - 1);
  QPixmap pixmap(side, side);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // Drawn from the last sheet to the first, so sheet 0 (lowest and leftmost) lies on top and alone
  // gets the hill and the sun.
  for (int i = sheets - 1; i >= 0; --i) {
    // The half-pixel offset puts the 1-pixel antialiased border on whole pixels.
    const QRectF frame(i * step + 0.5, (sheets - 1 - i) * step + 0.5, card - 1, card - 1);
    painter.setPen(QPen(QColor(60, 60, 60), 1));
    painter.setBrush(QColor(170, 210, 240));
    painter.drawRect(frame);
    if (i != 0)
      continue;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(80, 150, 70));
    QPolygonF hill;
    hill << QPointF(frame.left() + 1, frame.bottom()) << QPointF(frame.left() + frame.width() * 0.4, frame.center().y())
         << QPointF(frame.right() - 1, frame.bottom());
    painter.drawPolygon(hill);
    painter.setBrush(QColor(250, 200, 50));
    painter.drawEllipse(QPointF(frame.right() - frame.width() * 0.25, frame.top() + frame.height() * 0.25),
                        frame.width() / 8, frame.width() / 8);
  }
  painter.end();
  return pixmap;
}

// -1 when the point lies below the last row or outside any row.
int TEntryListView::RowAt(const QPoint& point) const {
  const QModelIndex index = indexAt(point);
  return index.isValid() ? index.row() : -1;
}

void TEntryListView::startDrag(Qt::DropActions) {
  const TDragCursor cursor = OnStartDrag ? OnStartDrag() : TDragCursor::Single;
  auto* drag = new QDrag(this);
  drag->setMimeData(DragData(Window, ListSide));
  const int side = 32;
  drag->setPixmap(DragPixmap(cursor, side));
  // A negative hot spot places the picture 8 pixels below and to the right of the pointer.
  drag->setHotSpot(QPoint(-8, -8));
  // The drop does the move itself, through the presenter; nothing is left to do here afterwards.
  drag->exec(Qt::MoveAction, Qt::MoveAction);
}

void TEntryListView::dragEnterEvent(QDragEnterEvent* event) {
  // Entered by any drag of this window's lists; whether it may drop is decided at each position.
  if (DragOrigin(Window, event->mimeData())) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
    return;
  }
  event->ignore();
}

void TEntryListView::dragMoveEvent(QDragMoveEvent* event) {
  const QPoint at = event->position().toPoint();
  // Near an edge the list scrolls, so that a drop can reach rows out of sight.
  const QRect inner = viewport()->rect().adjusted(0, autoScrollMargin(), 0, -autoScrollMargin());
  // The base class's drag handling is not called, so its scrolling near the edges is started here.
  if (hasAutoScroll() && !inner.contains(at))
    startAutoScroll();
  // Without OnDragOver no position accepts a drop.
  const bool accepted = OnDragOver && OnDragOver(DragOrigin(Window, event->mimeData()), RowAt(at));
  if (accepted) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else {
    event->ignore();
  }
}

// The scrolling started while moving would otherwise go on after the drag has left.
void TEntryListView::dragLeaveEvent(QDragLeaveEvent* event) {
  stopAutoScroll();
  event->accept();
}

void TEntryListView::dropEvent(QDropEvent* event) {
  stopAutoScroll();
  const std::optional<TListSide> origin = DragOrigin(Window, event->mimeData());
  const int row = RowAt(event->position().toPoint());
  // Checked again at the drop point, so OnDrop runs only where OnDragOver allows it.
  if (!OnDragOver || !OnDragOver(origin, row)) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::MoveAction);
  event->accept();
  if (OnDrop)
    OnDrop(origin, row);
}

void TEntryListView::SetEmptyHint(const QString& hint) {
  if (hint == Hint)
    return;
  // The list's own description (its hint) stays; the empty list's hint follows it.
  if (Hint.isEmpty())
    OwnDescription = accessibleDescription();
  Hint = hint;
  // For example, "Pictures" with the hint "Drop here" gives "Pictures\nDrop here"; with no
  // description of its own, just "Drop here".
  setAccessibleDescription(hint.isEmpty() || OwnDescription.isEmpty() ? OwnDescription + hint
                                                                      : OwnDescription + u'\n' + hint);
  viewport()->update();
}

void TEntryListView::paintEvent(QPaintEvent* event) {
  QTreeView::paintEvent(event);
  // The hint is painted only when there is no model or the model has no rows.
  if (Hint.isEmpty() || (model() != nullptr && model()->rowCount() != 0))
    return;
  QPainter painter(viewport());
  painter.setPen(palette().color(QPalette::PlaceholderText));
  const int margin = fontMetrics().averageCharWidth() * 2;
  painter.drawText(viewport()->rect().adjusted(margin, margin, -margin, -margin),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, Hint);
}

} // namespace valtura
