#pragma once
// Made-up entries put straight into a selection window's lists, where a store and a folder search
// cannot serve: pictures no search finds (one-letter names, one name twice, modes set beforehand)
// and a hundred thousand entries refilled before every benchmark run. Everything else reaches the
// lists through the window's own commands.

#include "selection/SetupDlg.h"

#include <span>
#include <vector>

namespace valtura::test {

struct TDualListSetup {
  // Adds the entry to the catalogue and to the end of one list (the source list places it by its
  // sort rule); returns its row.
  static std::size_t Add(TDualListDlg& window, TListSide side, TImageEntry entry) {
    const TEntryId id = window.Lists.Entries.Add(std::move(entry));
    window.Lists.CatalogueList.Append(id);
    TEntryList& list = side == TListSide::Source ? window.SourceRows : window.SequenceRows;
    return list.Insert(list.Count(), id);
  }
  // Adds the entries to the catalogue only, for Refill.
  static std::vector<TEntryId> AddUnlisted(TDualListDlg& window, std::vector<TImageEntry> entries) {
    std::vector<TEntryId> ids;
    for (TImageEntry& entry : entries) {
      ids.push_back(window.Lists.Entries.Add(std::move(entry)));
      window.Lists.CatalogueList.Append(ids.back());
    }
    return ids;
  }
  // Empties both lists and fills them with catalogue entries at once.
  static void Refill(TDualListDlg& window, std::span<const TEntryId> source, std::span<const TEntryId> sequence) {
    window.SourceRows.TakeAll();
    window.SequenceRows.TakeAll();
    window.SourceRows.AddAll(source);
    window.SequenceRows.AddAll(sequence);
  }
};

} // namespace valtura::test
