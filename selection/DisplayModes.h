#pragma once
// The per-picture display modes of the sequence list: the two radio groups of its popup menu,
// what each item does to a mode string, and the check marks the menu opens with.

#include "selection/EntryList.h"

#include <string>
#include <string_view>

namespace valtura {

enum class TTileChoice { Tiled, Centred, Keep };
// Fit and fill keep the picture's shape: the whole picture with bars, or the screen covered.
enum class TZoomChoice { On, Off, Keep, Fit, Fill };

// The check marks of the menu's two groups. They are window state: kept between two
// openings of the menu and never stored. A group may have no item checked.
struct TModeChecks {
  bool TileDstMenuItem = false;
  bool CenterDstMenuItem = false;
  bool LastTileDstMenuItem = true;
  bool ZoomOnDstMenuItem = false;
  bool ZoomOffDstMenuItem = false;
  bool LastZoomDstMenuItem = true;
  bool FitDstMenuItem = false;
  bool FillDstMenuItem = false;
  friend bool operator==(const TModeChecks&, const TModeChecks&) = default;
};

// The mode string with characters 1 and 2 ("+-", "-+" or two blanks) / character 3 ("+", "-",
// "F" fit, "C" fill or a blank) replaced; the others stay. A text shorter than three characters is filled with blanks.
std::string WithTiling(std::string_view mode, TTileChoice choice);
std::string WithZoom(std::string_view mode, TZoomChoice choice);

// A click on an item checks it and unchecks the others of its group.
void CheckTiling(TModeChecks& checks, TTileChoice choice);
void CheckZoom(TModeChecks& checks, TZoomChoice choice);

// The marks when the menu opens over the selected rows of `list`: each group's item that every
// selected entry shares; a mixed tiling checks none, a mixed zoom (fit and fill included) checks
// "zoom off". With nothing
// selected the marks stay as they are.
TModeChecks ChecksForSelection(const TModeChecks& current, const TEntryList& list);

// Sets the mode of every selected row of `list` and tells its views; false when none is selected.
bool SetSelectedTiling(TEntryTable& entries, TEntryList& list, TTileChoice choice);
bool SetSelectedZoom(TEntryTable& entries, TEntryList& list, TZoomChoice choice);

} // namespace valtura
