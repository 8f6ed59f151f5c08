#pragma once
// One of the selection window's two lists as a Qt item model: seven columns over the core's rows,
// kept in step through the list's change notifications. The rows and their selection belong to
// the core; this only adapts them.

#include "selection/EntryList.h"
#include "selection/ImageList.h"

#include <QAbstractTableModel>
#include <QPixmap>
#include <QStringList>

#include <functional>

namespace valtura {

class TEntryListModel final : public QAbstractTableModel, private IEntryListObserver {
  Q_OBJECT

public:
  explicit TEntryListModel(TEntryList& list, QObject* parent = nullptr);
  ~TEntryListModel() override;

  TEntryList& List() { return Rows; }
  void SetCaptions(const QStringList& captions);
  // The size of the thumbnail cell in the first column.
  void SetThumbnailSize(QSize size);
  // The thumbnails the first column shows, by the entries' thumbnail indexes; an entry without one
  // shows an empty cell. The image list must outlive the model.
  void SetImageList(const TImageList* images) { Images = images; }
  // The image list changed as a whole: every row's thumbnail is drawn anew.
  void ThumbnailsChanged();
  // Run when a command of the core changed the list's selection or focus.
  std::function<void()> OnCoreSelectionChanged;
  // Run before the rows are put into another order or many leave or arrive at once; afterwards
  // OnCoreSelectionChanged runs, since the core's selection travelled with its rows.
  std::function<void()> OnCoreRowsAboutToBeRearranged;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
  void RowsAboutToBeInserted(std::size_t first, std::size_t last) override;
  void RowsInserted(std::size_t first, std::size_t last) override;
  void RowsAboutToBeRemoved(std::size_t first, std::size_t last) override;
  void RowsRemoved(std::size_t first, std::size_t last) override;
  void RowsAboutToBeMoved(std::size_t first, std::size_t last, std::size_t destination) override;
  void RowsMoved(std::size_t first, std::size_t last, std::size_t destination) override;
  void OrderAboutToChange() override;
  void OrderChanged(std::span<const std::size_t> newRowOfOldRow) override;
  void RowsChanged(std::size_t first, std::size_t last) override;
  void SelectionChanged() override;
  void RowsAboutToBeRearranged() override;
  void RowsRearranged(std::span<const std::size_t> newRowOfOldRow) override;
  // Moves the views' persistent rows (selection, focus, scroll anchors) to their new places.
  void FollowRows(std::span<const std::size_t> newRowOfOldRow);

  QPixmap Thumbnail(const TThumbnailPixels& pixels) const;

  TEntryList& Rows;
  QStringList Captions;
  // Stands in for a thumbnail until the picture has been read: an empty cell of the right size.
  QPixmap EmptyThumbnail;
  const TImageList* Images = nullptr;
};

// The alignment of a column's texts: the colour depth and the file length are numbers.
Qt::Alignment ColumnAlignment(int column);

} // namespace valtura
