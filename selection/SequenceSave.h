#pragma once
// Saving the sequence list: the pictures as the values 1 to N with their display modes, the
// leftovers of a longer earlier sequence removed, the current picture corrected, and the random
// order flag.

#include "platform/PathRules.h"
#include "result/Result.h"
#include "selection/EntryList.h"
#include "store/Sequence.h"
#include "store/StoreBackend.h"

#include <string>
#include <string_view>
#include <vector>

namespace valtura {

// The stored mode of a mode string: character 1 gives the tiling ("+" true, "-" false, anything
// else keeps the desktop's), character 3 the zoom; character 2 only mirrors character 1.
TPictureMode PictureModeOf(std::string_view modeString);

// The entries of the list in order, as the store keeps them.
std::vector<TStoredPicture> SequencePictures(const TEntryList& sequence);

// Writes the sequence into the key at `sequenceKey` (made when missing), then, in the key at
// `settingsKey`, "CurrentBitmap" = the name of the first picture unless a picture's full path
// names the stored current picture (under the platform's case rule), and "RandomSequence".
// Stops at the first failure and says what could not be done, in the store's words.
TResult<void> WriteSequenceList(IStoreBackend& store, const IPathRules& paths, std::string_view sequenceKey,
                                std::string_view settingsKey, const TEntryList& sequence, bool randomSequence);

} // namespace valtura
