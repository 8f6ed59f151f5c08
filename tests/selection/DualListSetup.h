#pragma once
// What a test or a benchmark sets up in a selection window beyond what its store, its files and its
// handlers can make: entries with made-up columns (modes no stored sequence yields), a hundred
// thousand pictures without a directory search, a thumbnail list emptied to weigh the rest. The
// window's own code never comes here.

#include "selection/SetupDlg.h"

namespace valtura::test {

struct TDualListSetup {
  static TCatalogue& Catalogue(TDualListDlg& window) { return window.Lists; }
  static TEntryList& SrcList(TDualListDlg& window) { return window.SourceRows; }
  static TEntryList& DstList(TDualListDlg& window) { return window.SequenceRows; }
  static TImageList& ImageList(TDualListDlg& window) { return window.Thumbnails; }
};

} // namespace valtura::test
