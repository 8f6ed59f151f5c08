#pragma once
// Linux: the picture file decoded for drawing on the root window.

#include "platform/desktop/RootWindow.h"

namespace valtura {

// The bitmap file at `path`, decoded to 0xFFRRGGBB pixels; nullopt when it cannot be read or is
// no bitmap the decoder knows.
std::optional<TPicture> LoadPicture(const std::string& path);

} // namespace valtura
