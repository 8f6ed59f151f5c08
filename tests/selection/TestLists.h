#pragma once
// Reading the catalogue's lists in the tests.

#include "selection/EntryList.h"

#include <string>
#include <vector>

namespace valtura::test {

inline std::vector<std::string> Names(const TEntryList& list) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < list.Count(); ++i)
    names.push_back(list[i].Name);
  return names;
}

} // namespace valtura::test
