#pragma once
// What the selection window's thumbnail reader asks of the window besides the results it hands
// over: the screen's density, the busy cursor, scrolling and redrawing the thumbnails. The Qt
// view implements it beside IDualListDlgView; a native view of another platform can do the same.

#include "selection/ImageList.h"
#include "selection/ImageRead.h"

namespace valtura {

class IImageReadView : public IImageReadSink {
public:
  // Device pixels per logical pixel of the screen the window is on.
  virtual double PixelRatio() const = 0;
  // The busy cursor (an arrow with a small hourglass) over both lists and the window while a
  // reader runs; the normal one afterwards.
  virtual void ShowImageReadBusy(bool busy) = 0;
  // Both lists back to their top.
  virtual void ScrollListsToTop() = 0;
  // The thumbnails changed other than by one arriving (all dropped, or some deleted and the
  // others moved down): both lists draw their thumbnails anew from `images`.
  virtual void ShowImageList(const TImageList& images) = 0;
  // Runs the window's pending events, the reader's queued results among them.
  virtual void ProcessPendingMessages() = 0;
};

} // namespace valtura
