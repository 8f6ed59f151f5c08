#pragma once
// The list operations the selection window's commands are built from. They work on the lists
// alone: which entries move, where they stand afterwards, and which of them are selected and
// focused. Scrolling, the keyboard focus and the buttons are the window's.
//
// An entry keeps its id when it moves between or within the lists, so the catalogue list, which
// holds ids, designates every entry at its thumbnail position through any number of moves, and a
// thumbnail the reader delivers for it afterwards reaches it in its new place.
//
// Every operation takes the rows it moves out and puts them back in one pass, so its cost grows
// with the length of the lists and not with the product of that and the number moved.

#include "selection/EntryList.h"

#include <cstddef>

namespace valtura {

// The index of the first / last selected entry, or -1 when none is selected.
std::ptrdiff_t GetFirstSelection(const TEntryList& list);
std::ptrdiff_t GetLastSelection(const TEntryList& list);

// Moves every selected entry of `from` into `to` as one block, in its order, before the entry at
// `position` (appended when the position lies outside `to`; a list with a placement rule puts
// each at its sorted place instead). The moved entries arrive unselected and lose the focus; the
// entries that stay keep their flags. Returns how many moved.
std::size_t MoveSelected(TEntryList& from, TEntryList& to, std::ptrdiff_t position);

// Moves the entry at `a` so that it stands at `b`; the entries between shift by one. It keeps
// the focus if it had it and arrives unselected. Nothing happens when either index lies outside
// the list or they are equal.
void MoveItem(TEntryList& list, std::ptrdiff_t a, std::ptrdiff_t b);

// Appends the entry to `to` (at its sorted place there, with a placement rule), unselected, and
// takes it out of `from` when it is there. False when the table holds no such entry.
bool TransferItem(TEntryTable& entries, TEntryList& from, TEntryList& to, TEntryId id);

// Moves every entry of `from` to the end of `to` in `from`'s order, as one TransferItem of the
// first entry after another would. Returns how many moved.
std::size_t TransferAll(TEntryList& from, TEntryList& to);

// The reorderings of the sequence. The selected entries keep their flags and the focus stays on
// its entry. Each returns whether anything moved.
// To top / to bottom: the selected entries stand at that end in their relative order, the others
// after / before them in theirs.
bool MoveSelectedToTop(TEntryList& list);
bool MoveSelectedToBottom(TEntryList& list);
// Up / down one: each run of adjacent selected entries moves one place, the entry beside it to its
// other side. Nothing moves when the first / last entry is selected.
bool MoveSelectedUp(TEntryList& list);
bool MoveSelectedDown(TEntryList& list);

// The drop of several selected entries of a list on its entry `target`: they stand as one block,
// in their relative order, directly before `target`, or where the first of them stood when
// `target` is one of them. All of them are selected afterwards and none has the focus. Returns the
// block's first index, or -1 when nothing is selected or `target` lies outside the list.
std::ptrdiff_t DropSelectedBefore(TEntryList& list, std::ptrdiff_t target);

} // namespace valtura
