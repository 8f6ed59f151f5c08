#pragma once
// The small pictures the selection window draws itself, at any pixel size so they stay sharp on
// every density: the reorder buttons' arrows and the pictures a drag shows.

#include "selection/IDualListDlgView.h"

#include <windows.h>

namespace valtura {

// A 32-bit bitmap of `width` by `height` pixels, its top row first, whose pixels the caller writes
// at `*bits` (0xAARRGGBB each); null when the system gives none. The caller deletes it.
HBITMAP PixelBitmap(int width, int height, void** bits);

enum class TGlyph { Top, Up, Down, Bottom };

// An arrow, with a bar for "to the beginning" and "to the end", of `side` pixels square in
// `colour`, as an icon with soft edges; the caller destroys it.
HICON GlyphIcon(TGlyph glyph, int side, COLORREF colour);

// A framed picture with a hill and a sun, or three of them fanned out for several pictures, of
// `side` pixels square as a 32-bit bitmap with premultiplied alpha; the caller deletes it.
HBITMAP DragPicture(TDragCursor cursor, int side);

} // namespace valtura
