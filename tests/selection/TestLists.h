#pragma once
// Reading the catalogue's lists in the tests, and the set-up every catalogue test shares.

#include "selection/Catalogue.h"
#include "store/Sequence.h"
#include "store/Store.h"
#include "tests/support/RootedStore.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace valtura::test {

inline std::vector<std::string> Names(const TEntryList& list) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < list.Count(); ++i)
    names.push_back(list[i].Name);
  return names;
}

// A real store whose keys lie in the test's own part of it: a fixture hands its catalogue Rooted.
class TCatalogueFixture : public ::testing::Test {
protected:
  TTestStore Env;
  TRootedStore Rooted{Env.Backend(), Env.Root()};
  const std::string SequenceKeyPath = layout::SequenceKey;

  // Stores `paths` as the sequence, without modes.
  void StoreSequence(const std::vector<std::string>& paths) {
    std::vector<TStoredPicture> pictures;
    for (const std::string& path : paths)
      pictures.push_back({path, {}});
    std::optional<TStoreKey> key = TStore(Rooted).OpenKey(SequenceKeyPath, true);
    ASSERT_TRUE(key);
    ASSERT_FALSE(WriteSequence(*key, pictures));
  }
};

// The catalogue on real folders below a temporary one, with the platform's own facts.
class TDiskCatalogueFixture : public TCatalogueFixture {
protected:
  TTempDir Dir;
  std::unique_ptr<IFileFacts> Files = NativeFileFacts();
  std::unique_ptr<IPathRules> Paths = NativePathRules();
  std::unique_ptr<IUserLocale> Locale = UserLocale();
  TCatalogue Catalogue{Rooted, *Files, *Paths, *Locale};
  TEntryList& Sequence = Catalogue.SequenceList;
  TEntryList& Source = Catalogue.SourceList;
  char Sep = Paths->Separator();

  std::string In(const std::string& name) const { return Dir.Path() + Sep + name; }
};

} // namespace valtura::test
