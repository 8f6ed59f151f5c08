#pragma once
// A selection window view that records what the presenter asks of it: the keyboard focus and
// scrolling in order, the pictures it was asked to open, the mode marks, the errors shown and
// the closing, and the thumbnail size.

#include "selection/IDualListDlgView.h"

#include <string>
#include <vector>

namespace valtura::test {

class TRecordingView : public IDualListDlgView {
public:
  void ApplyTexts(const TDualListDialogLanguage&) override {}
  TSize ClientSize() const override { return {758, 429}; }
  void SetClientSize(TSize) override {}
  void SetMinimumClientSize(TSize) override {}
  void PlaceControls(const TDualListLayout&) override {}
  void ShowRandomSequence(bool) override {}
  void ShowMoveButtons(const TMoveButtons& buttons) override { Buttons = buttons; }
  void ShowThumbnailSize(TSize size) override { Thumbnails = size; }
  void ShowSortColumn(TListSide, int) override {}
  void ProcessPendingMessages() override {}
  void CloseWindow() override { ++Closed; }
  void FocusList(TListSide side) override { Log.push_back(side == TListSide::Source ? "focus src" : "focus dst"); }
  void ScrollToRow(TListSide side, std::size_t row) override {
    Log.push_back((side == TListSide::Source ? "scroll src " : "scroll dst ") + std::to_string(row));
  }
  void OpenPicture(const std::string& path) override { Opened.push_back(path); }
  void ShowModeChecks(const TModeChecks& checks) override { Checks = checks; }
  void ShowSaveError(std::string_view title, const std::string& message) override {
    Errors.push_back(std::string(title) + ": " + message);
  }

  TMoveButtons Buttons;
  TSize Thumbnails;
  std::vector<std::string> Log;
  std::vector<std::string> Opened;
  std::vector<std::string> Errors;
  TModeChecks Checks;
  int Closed = 0;
};

} // namespace valtura::test
