#pragma once
// Plain lists standing in for the window's two list views, and the set-up every catalogue test
// shares.

#include "selection/Catalogue.h"
#include "selection/SortRules.h"
#include "store/Sequence.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace valtura::test {

// Entries in the order they arrive, at stable addresses.
class TPlainList : public ISequenceList, public ISourceList {
public:
  TImageEntry& Append(TImageEntry entry) override { return *Entries.emplace_back(std::make_unique<TImageEntry>(std::move(entry))); }
  TImageEntry& Add(TImageEntry entry) override { return Append(std::move(entry)); }
  std::size_t Count() const { return Entries.size(); }
  const TImageEntry& operator[](std::size_t i) const { return *Entries[i]; }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : Entries)
      names.push_back(entry->Name);
    return names;
  }

private:
  std::deque<std::unique_ptr<TImageEntry>> Entries;
};

// A source list that places each arriving entry by a comparison rule, after the entries it
// equals, as a list kept sorted does.
class TSortedSourceList : public ISourceList {
public:
  TSortedSourceList(TSortRule rule, const IUserLocale& locale) : Rule(rule), Locale(locale) {}
  TImageEntry& Add(TImageEntry entry) override {
    TSortKey key = MakeSortKey(Rule, entry, Locale);
    return *Entries.emplace(std::move(key), std::make_unique<TImageEntry>(std::move(entry)))->second;
  }
  std::size_t Count() const { return Entries.size(); }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& [key, entry] : Entries)
      names.push_back(entry->Name);
    return names;
  }

private:
  struct TKeyLess {
    bool operator()(const TSortKey& a, const TSortKey& b) const { return CompareSortKeys(a, b) < 0; }
  };
  TSortRule Rule;
  const IUserLocale& Locale;
  std::multimap<TSortKey, std::unique_ptr<TImageEntry>, TKeyLess> Entries;
};

// A real store whose sequence key lies in the test's own part of it, and the two lists. A fixture
// makes its catalogue with MakeCatalogue over the facts it tests.
class TCatalogueFixture : public ::testing::Test {
protected:
  TTestStore Env;
  TPlainList Sequence, Source;
  const std::string SequenceKeyPath = Env.Root() + "\\SlideBmps";

  TCatalogue MakeCatalogue(const IFileFacts& files, const IPathRules& paths, const IUserLocale& locale) {
    TCatalogue catalogue(Env.Backend(), files, paths, locale);
    catalogue.SequenceKeyPath = SequenceKeyPath;
    return catalogue;
  }
  // Stores `paths` as the sequence, without modes.
  void StoreSequence(const std::vector<std::string>& paths) {
    std::vector<TStoredPicture> pictures;
    for (const std::string& path : paths)
      pictures.push_back({path, {}});
    std::optional<TStoreKey> key = TStore(Env.Backend()).OpenKey(SequenceKeyPath, true);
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
  TCatalogue Catalogue = MakeCatalogue(*Files, *Paths, *Locale);
  char Sep = Paths->Separator();

  std::string In(const std::string& name) const { return Dir.Path() + Sep + name; }
};

} // namespace valtura::test
