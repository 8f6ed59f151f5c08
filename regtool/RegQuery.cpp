/*
 * Carries out the query operation. Run picks one of four forms: a search (a find text, or a named
 * value with recursion), a single value, a recursive listing, or a key's own values and direct
 * subkeys. Searching and the recursive listing both go through Session.WalkTree. In a search, the
 * `visit` callback keeps the values that ValueFound accepts, and the `reach` callback matches key
 * names; every match adds to one counter. Kind filters, case folding and wildcard patterns all
 * come from the session's command.
 */
#include "regtool/RegSession.h"
#include "regtool/RegValueFormat.h"
#include "text/Ascii.h"
#include "text/Utf16.h"

#include <algorithm>
#include <ostream>

namespace valtura::regtool {

namespace {

// Folds ASCII letters only; any other character must match exactly, even in a search that ignores
// case.
char16_t FoldCase(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// "*" stands for any run of characters, "?" for one.
bool WildcardMatch(std::u16string_view pattern, std::u16string_view text, bool caseSensitive) {
  const auto same = [&](char16_t a, char16_t b) { return caseSensitive ? a == b : FoldCase(a) == FoldCase(b); };
  // Matches with backtracking to the last '*' only. starP is that star, and starT is the text
  // position it began from. On a mismatch, the star takes one more character. Example: "a*c"
  // against "abcbc" first ends the pattern at t=3, then backs up and ends exactly at t=5.
  std::size_t p = 0, t = 0, starP = std::u16string_view::npos, starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || (pattern[p] != u'*' && same(pattern[p], text[t])))) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      starP = p++;
      starT = t;
    } else if (starP != std::u16string_view::npos) {
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  // Stars left at the end of the pattern match the empty rest, so "ab*" matches "ab".
  while (p < pattern.size() && pattern[p] == u'*')
    ++p;
  return p == pattern.size();
}

class TQuery {
public:
  explicit TQuery(TRegSession& session) : Session(session), Cmd(session.Cmd), Io(session.Io) {}

  int Run() {
    auto key = Session.Open(Cmd.Key.Relative, false);
    if (!key)
      return Session.NotFound();
    // A named value asked for with recursion is treated as a search, so it ends with the match
    // count rather than a single value's output.
    const bool searching = Cmd.Find || (Cmd.ValueName && Cmd.Recurse);
    if (searching) {
      std::size_t matches = 0;
      Io.Out << '\n';
      Search(*key, matches);
      Io.Out << "End of search: " << matches << " match(es) found.\n";
      return 0;
    }
    if (Cmd.ValueName) {
      auto value = Session.Value(*key, *Cmd.ValueName, Cmd.Key.Relative);
      // A value of a kind the command excludes counts as absent. A missing default value (empty
      // name) is still no error and prints as not set.
      if (value && !KindWanted(value->Kind))
        value.reset();
      if (!value && !Cmd.ValueName->empty())
        return Session.NotFound();
      Io.Out << '\n' << Cmd.Key.Display << '\n';
      if (value) {
        value->Name = *Cmd.ValueName; // shown as it was typed, like the key
        Io.Out << ValueLine(*value);
      }
      else // an unset default value is no error
        Io.Out << "    (Default)    REG_SZ    (value not set)\n";
      Io.Out << '\n';
      return 0;
    }
    Io.Out << '\n';
    // A recursive listing without a search prints every subkey's header, even an empty one, and no
    // count.
    if (Cmd.Recurse) {
      std::size_t matches = 0;
      Search(*key, matches);
      return 0;
    }
    // Plain form: the key's wanted values, then the full name of each direct subkey.
    PrintBlock(Cmd.Key.Display, Wanted(Session.Values(*key, Cmd.Key.Relative)), false);
    for (const std::string& name : Session.Subkeys(*key, Cmd.Key.Relative))
      Io.Out << Cmd.Key.Display << '\\' << name << '\n';
    return 0;
  }

private:
  bool KindWanted(std::uint32_t kind) const {
    return Cmd.Kinds.empty() || std::find(Cmd.Kinds.begin(), Cmd.Kinds.end(), kind) != Cmd.Kinds.end();
  }

  std::string ValueLine(const TRawValue& value) const {
    std::string kind = KindText(value.Kind);
    if (Cmd.ShowKindNumbers)
      kind += " (" + std::to_string(value.Kind) + ")";
    // Separator passed to FormatData: the command's character, or the two characters "\0" when
    // none was given.
    const std::u16string separator = Cmd.Separator ? std::u16string(1, *Cmd.Separator) : std::u16string(u"\\0");
    return "    " + (value.Name.empty() ? std::string("(Default)") : value.Name) + "    " + kind + "    " +
           FormatData(value.Kind, value.Data, separator) + "\n";
  }

  // A key's header and the given values, then a blank line; nothing when there are none and
  // the key is not to be shown anyway.
  void PrintBlock(const std::string& display, const std::vector<TRawValue>& values, bool showEmpty) {
    if (values.empty() && !showEmpty)
      return;
    Io.Out << display << '\n';
    for (const TRawValue& value : values)
      Io.Out << ValueLine(value);
    Io.Out << '\n';
  }

  std::vector<TRawValue> Wanted(std::vector<TRawValue> values) const {
    std::erase_if(values, [&](const TRawValue& v) { return !KindWanted(v.Kind); });
    return values;
  }

  bool Matches(std::string_view text) const {
    // Without Exact, the find text is wrapped in stars so that it matches anywhere; its own '*'
    // and '?' still act as wildcards.
    const std::u16string pattern = Utf8ToUtf16(Cmd.Exact ? *Cmd.Find : "*" + *Cmd.Find + "*");
    return WildcardMatch(pattern, Utf8ToUtf16(text), Cmd.CaseSensitive);
  }

  bool ValueFound(const TRawValue& value) const {
    if (!KindWanted(value.Kind))
      return false;
    // A value asked for by name is compared ignoring ASCII case, as the store compares names.
    if (Cmd.ValueName && !EqualNoCase(*Cmd.ValueName, value.Name))
      return false;
    if (!Cmd.Find)
      return true;
    // Data is matched against its text from FormatData, not against its raw bytes.
    return (Cmd.FindValueNames && Matches(value.Name)) || (Cmd.FindData && Matches(FormatData(value.Kind, value.Data)));
  }

  // Every key below the command's key (and it) in enumeration order, for /s and /f.
  void Search(IStoreKey& top, std::size_t& matches) {
    // In a search, a key without matching values prints nothing. In a listing, each subkey prints
    // its header; the top key prints only when it has values.
    const bool searching = Cmd.ValueName || Cmd.Find;
    const auto visit = [&](IStoreKey& key, const std::string& relative, const std::string& display, bool isTop) {
      std::vector<TRawValue> found = Session.Values(key, relative);
      std::erase_if(found, [&](const TRawValue& v) { return !ValueFound(v); });
      if (Cmd.ValueName) // a value asked for by name shows under the name as it was typed
        for (TRawValue& v : found)
          v.Name = *Cmd.ValueName;
      matches += found.size();
      PrintBlock(display, found, !isTop && !searching);
    };
    const auto reach = [&](const std::string& name, const std::string& display) {
      // A matching key name counts as one match and prints its full path. WalkTree calls this
      // before visiting the key's values.
      if (Cmd.Find && Cmd.FindKeys && Matches(name)) {
        Io.Out << display << '\n';
        ++matches;
      }
    };
    // Without recursion, WalkTree visits only the top key but still reaches its direct subkeys, so
    // key names one level down can still match.
    Session.WalkTree(top, Cmd.Recurse, visit, reach);
  }

  TRegSession& Session;
  const TRegCommand& Cmd;
  const TRegToolIo& Io;
};

} // namespace

int Query(TRegSession& session) { return TQuery(session).Run(); }

} // namespace valtura::regtool
