#pragma once
// The size and depth that the headers of a PNG or a JPEG file state, read without decoding any
// pixel and without any library. A decoder that allocates a whole frame as soon as it is given a
// file (as some of the system's decoders do) is checked against these first, so a header that
// lies about its size costs nothing; the lists' columns come from them as well.

#include "bitmap/ByteSource.h"
#include "picture/Picture.h"
#include "result/Result.h"

namespace valtura {

// The PNG's signature and IHDR chunk. Errors: TPictureError::Truncated for a file shorter than
// they are, NotPicture without the signature, Corrupt for a header no PNG has (a size of 0 or
// beyond 2^31 - 1, an unknown colour type or bit depth), ReadFailed.
TResult<TPictureFacts> ReadPngHeader(IByteSource& source);

// The JPEG's markers from the start of the file up to its first frame header (SOFn), each
// segment skipped by its length. Errors as for ReadPngHeader; a scan or the end of the picture
// before any frame header, and a height left to a later marker (DNL), are Corrupt.
TResult<TPictureFacts> ReadJpegHeader(IByteSource& source);

// Whether the JPEG's data reaches its end marker (EOI): its segments skipped by their lengths,
// each scan's coded data passed up to the marker after it. A decoder may fill what a cut file
// lacks with grey and call that a picture; this tells it apart, as Truncated. Reads the whole
// file once, in blocks. Errors as for ReadJpegHeader.
std::error_code CheckJpegComplete(IByteSource& source);

} // namespace valtura
