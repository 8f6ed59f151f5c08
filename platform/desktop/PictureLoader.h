#pragma once
// Linux: picture files opened for drawing on the root window.

#include "platform/desktop/RootWindow.h"

namespace valtura {

// The bitmap file at `path`, its headers read and checked, its pixels decoded only as asked for.
// No picture, with the reason, when it is no regular file, cannot be opened or is no bitmap the
// decoder knows. A run-length stream is checked to its end only when pixels are asked for.
// A name of a further format (picture/Picture.h) is read as that format: its facts now, its pixels
// decoded whole when the drawing begins (IPictureSource::Prepare), smaller where the screen needs less.
TOpenedPicture OpenPicture(const std::string& path);

} // namespace valtura
