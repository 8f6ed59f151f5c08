#pragma once
// Plain lists standing in for the window's two list views.

#include "Catalogue.h"
#include "SortRules.h"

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

} // namespace valtura::test
