#include "views/qt/EntryListModel.h"

#include <QImage>

namespace valtura {

namespace {

constexpr int ColumnsShown = 1 + ColumnCount;

int Row(std::size_t row) { return static_cast<int>(row); }

QString Text(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

} // namespace

Qt::Alignment ColumnAlignment(int column) {
  return (IsNumberColumn(column) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

TEntryListModel::TEntryListModel(TEntryList& list, QObject* parent) : QAbstractTableModel(parent), Rows(list) {
  Rows.Subscribe(this);
  SetThumbnailSize({32, 32});
}

TEntryListModel::~TEntryListModel() { Rows.Unsubscribe(this); }

void TEntryListModel::SetCaptions(const QStringList& captions) {
  Captions = captions;
  emit headerDataChanged(Qt::Horizontal, 0, ColumnsShown - 1);
}

void TEntryListModel::SetThumbnailSize(QSize size) {
  if (!EmptyThumbnail.isNull() && EmptyThumbnail.size() == size)
    return;
  EmptyThumbnail = QPixmap(size);
  EmptyThumbnail.fill(Qt::transparent);
  if (rowCount() > 0)
    emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DecorationRole});
}

QPixmap TEntryListModel::Thumbnail(const TThumbnailPixels& pixels) const {
  // The pixels are wrapped, not copied, and the pixmap copies them: the image list may delete
  // the cell once the lists have drawn it.
  QImage cell(reinterpret_cast<const uchar*>(pixels.data()), Images->DeviceWidth(), Images->DeviceHeight(),
              static_cast<qsizetype>(Images->DeviceWidth()) * 4, QImage::Format_RGB32);
  // Shown at the logical size: on a high-density screen every device pixel is the picture's own.
  cell.setDevicePixelRatio(Images->PixelRatio());
  return QPixmap::fromImage(cell);
}

void TEntryListModel::ThumbnailsChanged() {
  if (rowCount() > 0)
    emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DecorationRole});
}

int TEntryListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Row(Rows.Count());
}

int TEntryListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnsShown; }

QVariant TEntryListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnsShown)
    return {};
  const TImageEntry& entry = Rows[static_cast<std::size_t>(index.row())];
  switch (role) {
  case Qt::DisplayRole:
    return index.column() == 0 ? Text(entry.Name) : Text(entry.Columns[static_cast<std::size_t>(index.column() - 1)]);
  case Qt::DecorationRole:
    if (index.column() != 0)
      return {};
    if (Images && entry.ThumbnailIndex >= 0 && static_cast<std::size_t>(entry.ThumbnailIndex) < Images->Count())
      return Thumbnail((*Images)[static_cast<std::size_t>(entry.ThumbnailIndex)]);
    return EmptyThumbnail;
  case Qt::TextAlignmentRole:
    return QVariant::fromValue(ColumnAlignment(index.column()));
  default:
    return {};
  }
}

QVariant TEntryListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= ColumnsShown)
    return QAbstractTableModel::headerData(section, orientation, role);
  if (role == Qt::DisplayRole)
    return section < Captions.size() ? Captions[section] : QString();
  // Captions stay left-aligned: a narrow column then shortens its caption at the end instead of
  // cutting off its beginning.
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
  return {};
}

Qt::ItemFlags TEntryListModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren | Qt::ItemIsDragEnabled
                         : Qt::NoItemFlags;
}

void TEntryListModel::RowsAboutToBeInserted(std::size_t first, std::size_t last) {
  beginInsertRows({}, Row(first), Row(last));
}

void TEntryListModel::RowsInserted(std::size_t, std::size_t) { endInsertRows(); }

void TEntryListModel::RowsAboutToBeRemoved(std::size_t first, std::size_t last) {
  beginRemoveRows({}, Row(first), Row(last));
}

void TEntryListModel::RowsRemoved(std::size_t, std::size_t) { endRemoveRows(); }

void TEntryListModel::RowsAboutToBeMoved(std::size_t first, std::size_t last, std::size_t destination) {
  beginMoveRows({}, Row(first), Row(last), {}, Row(destination));
}

void TEntryListModel::RowsMoved(std::size_t, std::size_t, std::size_t) { endMoveRows(); }

void TEntryListModel::OrderAboutToChange() {
  if (OnCoreRowsAboutToBeRearranged)
    OnCoreRowsAboutToBeRearranged();
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TEntryListModel::OrderChanged(std::span<const std::size_t> newRowOfOldRow) {
  FollowRows(newRowOfOldRow);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
  SelectionChanged();
}

void TEntryListModel::FollowRows(std::span<const std::size_t> newRowOfOldRow) {
  // The views' selection, focus and scroll anchors follow their rows to the new places; those of
  // rows that left the list are dropped.
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& old : before) {
    const auto row = static_cast<std::size_t>(old.row());
    const bool kept = row < newRowOfOldRow.size() && newRowOfOldRow[row] != NoRow;
    after.append(kept ? index(Row(newRowOfOldRow[row]), old.column()) : QModelIndex());
  }
  changePersistentIndexList(before, after);
}

// Many rows left, arrived or moved at once: one change of the layout, whose cost does not grow
// with the number of places touched, as a removal or insertion per place would.
void TEntryListModel::RowsAboutToBeRearranged() {
  if (OnCoreRowsAboutToBeRearranged)
    OnCoreRowsAboutToBeRearranged();
  emit layoutAboutToBeChanged();
}

void TEntryListModel::RowsRearranged(std::span<const std::size_t> newRowOfOldRow) {
  FollowRows(newRowOfOldRow);
  emit layoutChanged();
  SelectionChanged();
}

void TEntryListModel::RowsChanged(std::size_t first, std::size_t last) {
  emit dataChanged(index(Row(first), 0), index(Row(last), ColumnsShown - 1));
}

void TEntryListModel::SelectionChanged() {
  if (OnCoreSelectionChanged)
    OnCoreSelectionChanged();
}

} // namespace valtura
