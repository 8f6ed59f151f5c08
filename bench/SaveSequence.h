#pragma once
// The store as saving a sequence leaves it, for the benchmarks that time the whole auto program.

#include "store/Layout.h"
#include "store/Sequence.h"

#include <stdexcept>
#include <vector>

namespace valtura {

// Stores `pictures` in order, with no current picture and sequential order. Throws when a key
// cannot be made or a write fails.
inline void SaveSequence(IStoreBackend& backend, const std::vector<TStoredPicture>& pictures) {
  const TStore store(backend);
  std::optional<TStoreKey> sequence = store.OpenKey(layout::SequenceKey, true);
  if (!sequence || WriteSequence(*sequence, pictures))
    throw std::runtime_error("cannot write the sequence key");
  std::optional<TStoreKey> settings = store.OpenKey(layout::SettingsKey, true);
  if (!settings)
    throw std::runtime_error("cannot create the settings key");
  settings->WriteBool(layout::RandomSequenceValue, false);
  settings->WriteString(layout::CurrentBitmapValue, "");
}

} // namespace valtura
