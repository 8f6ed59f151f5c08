/*
 * Reads and rewrites the three-character mode string kept in each entry's mode column. Characters
 * one and two hold the tiling and character three holds the zoom. WithTiling and WithZoom pad the
 * string and replace their part of it. ChecksForSelection scans the selected rows to set the
 * menu's check marks, while CheckTiling and CheckZoom set the marks after a click.
 * SetSelectedTiling and SetSelectedZoom route their rewrite through ChangeSelected, which writes
 * into the entry table by id and then calls RowTextsChanged on the list once.
 */
#include "selection/DisplayModes.h"

namespace valtura {

namespace {

// Pads to three characters so that indexes 0 to 2 exist before they are replaced or assigned.
// Longer strings keep their extra characters untouched.
std::string Padded(std::string_view mode) {
  std::string text(mode);
  if (text.size() < 3)
    text.resize(3, ' ');
  return text;
}

// Reads past the end as a blank, so a short or empty mode never counts as a sign.
char At(std::string_view mode, std::size_t i) { return i < mode.size() ? mode[i] : ' '; }
bool IsSign(char c) { return c == '+' || c == '-'; }

// Keep is the only choice with no zoom; ZoomCharacter then receives an empty optional. On maps to
// the stretched zoom.
std::optional<TZoom> ZoomOf(TZoomChoice choice) {
  switch (choice) {
  case TZoomChoice::On:
    return TZoom::Stretched;
  case TZoomChoice::Off:
    return TZoom::Off;
  case TZoomChoice::Fit:
    return TZoom::Fit;
  case TZoomChoice::Fill:
    return TZoom::Fill;
  case TZoomChoice::Keep:
    break;
  }
  return std::nullopt;
}

// With nothing selected it changes nothing and returns false. Otherwise it visits only the span
// from the first to the last selected row and rewrites the entry reached through each selected
// row's id. It then reports the whole span in one RowTextsChanged call, unselected rows included,
// which may re-sort the list.
template <typename F> bool ChangeSelected(TEntryTable& entries, TEntryList& list, F&& change) {
  const std::size_t first = list.FirstSelected();
  if (first == NoRow)
    return false;
  const std::size_t last = list.LastSelected();
  for (std::size_t row = first; row <= last; ++row)
    if (list.Selected(row)) {
      std::string& mode = entries[list.IdAt(row)].Columns[ColMode];
      mode = change(mode);
    }
  list.RowTextsChanged(first, last);
  return true;
}

} // namespace

std::string WithTiling(std::string_view mode, TTileChoice choice) {
  std::string text = Padded(mode);
  // Example: "  F" with Tiled becomes "+-F", and Keep writes two blanks, giving "  F".
  text.replace(0, 2, choice == TTileChoice::Tiled ? "+-" : choice == TTileChoice::Centred ? "-+" : "  ");
  return text;
}

std::string WithZoom(std::string_view mode, TZoomChoice choice) {
  std::string text = Padded(mode);
  // Example: "+-" is first padded to "+- ", then its third character is replaced.
  text[2] = ZoomCharacter(ZoomOf(choice));
  return text;
}

void CheckTiling(TModeChecks& checks, TTileChoice choice) {
  checks.TileDstMenuItem = choice == TTileChoice::Tiled;
  checks.CenterDstMenuItem = choice == TTileChoice::Centred;
  checks.LastTileDstMenuItem = choice == TTileChoice::Keep;
}

void CheckZoom(TModeChecks& checks, TZoomChoice choice) {
  checks.ZoomOnDstMenuItem = choice == TZoomChoice::On;
  checks.ZoomOffDstMenuItem = choice == TZoomChoice::Off;
  checks.LastZoomDstMenuItem = choice == TZoomChoice::Keep;
  checks.FitDstMenuItem = choice == TZoomChoice::Fit;
  checks.FillDstMenuItem = choice == TZoomChoice::Fill;
}

TModeChecks ChecksForSelection(const TModeChecks& current, const TEntryList& list) {
  bool anySelected = false, allTiled = true, allCentred = true, allKeepTiling = true, allZoomOn = true,
       allKeepZoom = true, allFit = true, allFill = true;
  for (std::size_t row = 0; row < list.Count(); ++row) {
    if (!list.Selected(row))
      continue;
    anySelected = true;
    const std::string_view mode = list[row].Columns[ColMode];
    const char c1 = At(mode, 0), c2 = At(mode, 1), c3 = At(mode, 2);
    // Example: selected rows "+-F" and "-+F" fail both allTiled and allCentred, and allKeepTiling
    // fails on the signs, so no tiling item is checked; allFit stays true.
    allTiled = allTiled && c1 == '+' && c2 == '-';
    allCentred = allCentred && c1 == '-' && c2 == '+';
    allKeepTiling = allKeepTiling && !IsSign(c1) && !IsSign(c2);
    allZoomOn = allZoomOn && c3 == '+';
    // Only a character that means a zoom counts as one; anything else keeps the desktop's.
    allKeepZoom = allKeepZoom && !ZoomOfCharacter(c3);
    allFit = allFit && c3 == ZoomCharacter(TZoom::Fit);
    allFill = allFill && c3 == ZoomCharacter(TZoom::Fill);
  }
  // Also covers an empty list: the current marks come back unchanged.
  if (!anySelected)
    return current;
  // Set one after the other as radio items are: each checked item unchecks its group's others.
  // So zoom off stands whenever no other zoom item is shared by every entry.
  TModeChecks checks;
  checks.TileDstMenuItem = allTiled;
  checks.CenterDstMenuItem = allCentred;
  checks.LastTileDstMenuItem = allKeepTiling;
  checks.ZoomOnDstMenuItem = allZoomOn;
  checks.ZoomOffDstMenuItem = !allZoomOn && !allKeepZoom && !allFit && !allFill;
  checks.LastZoomDstMenuItem = allKeepZoom;
  checks.FitDstMenuItem = allFit;
  checks.FillDstMenuItem = allFill;
  return checks;
}

bool SetSelectedTiling(TEntryTable& entries, TEntryList& list, TTileChoice choice) {
  // The lambda captures the choice by value, and ChangeSelected applies it to each selected row's
  // mode in turn.
  return ChangeSelected(entries, list, [choice](const std::string& mode) { return WithTiling(mode, choice); });
}

bool SetSelectedZoom(TEntryTable& entries, TEntryList& list, TZoomChoice choice) {
  return ChangeSelected(entries, list, [choice](const std::string& mode) { return WithZoom(mode, choice); });
}

} // namespace valtura
