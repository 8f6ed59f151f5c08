/*
 * Turns the argument list into a TRegCommand: the first argument picks the operation, the key and
 * (for EXPORT and IMPORT) the file are taken by position, and the rest is matched against that
 * operation's option table. TArgParser fills Result as it goes and records each option name in
 * Given, so that repeats and forbidden pairs can be refused. The key text is parsed only after all
 * options, so a syntax error is reported before an invalid key name.
 */
#include "regtool/RegArgs.h"

#include "regtool/RegValueFormat.h"
#include "text/Ascii.h"
#include "text/Utf16.h"

#include <algorithm>
#include <array>
#include <span>

namespace valtura::regtool {

namespace {

// One entry of an operation's option table; TakesArgument makes the parser consume the next
// argument, except for QUERY's bare /v.
struct TOptionInfo {
  std::string_view Name; // lower case, without the leading "/" or "-"
  bool TakesArgument;
};

// The same letter means different things per operation: QUERY's /s recurses and its /d searches
// data, while ADD's /s is the separator and its /d the data.
constexpr std::array QueryOptions = {
    TOptionInfo{"v", true}, TOptionInfo{"ve", false}, TOptionInfo{"s", false}, TOptionInfo{"se", true},
    TOptionInfo{"f", true}, TOptionInfo{"k", false},  TOptionInfo{"d", false}, TOptionInfo{"c", false},
    TOptionInfo{"e", false}, TOptionInfo{"t", true},  TOptionInfo{"z", false}, TOptionInfo{"reg:32", false},
    TOptionInfo{"reg:64", false},
};
constexpr std::array AddOptions = {
    TOptionInfo{"v", true}, TOptionInfo{"ve", false}, TOptionInfo{"t", true},       TOptionInfo{"s", true},
    TOptionInfo{"d", true}, TOptionInfo{"f", false},  TOptionInfo{"reg:32", false}, TOptionInfo{"reg:64", false},
};
constexpr std::array DeleteOptions = {
    TOptionInfo{"v", true}, TOptionInfo{"ve", false}, TOptionInfo{"va", false},
    TOptionInfo{"f", false}, TOptionInfo{"reg:32", false}, TOptionInfo{"reg:64", false},
};
constexpr std::array ExportOptions = {
    TOptionInfo{"y", false}, TOptionInfo{"reg:32", false}, TOptionInfo{"reg:64", false},
};
constexpr std::array ImportOptions = {
    TOptionInfo{"reg:32", false}, TOptionInfo{"reg:64", false},
};

std::span<const TOptionInfo> OptionsOf(TOperation operation) {
  switch (operation) {
  case TOperation::Query:
    return QueryOptions;
  case TOperation::Add:
    return AddOptions;
  case TOperation::Delete:
    return DeleteOptions;
  case TOperation::Export:
    return ExportOptions;
  case TOperation::Import:
    return ImportOptions;
  // TOperation::None has no options, so no option matches for it.
  default:
    return {};
  }
}

bool IsHelp(std::string_view arg) {
  const std::string lower = AsciiLower(arg);
  // Only the short forms are lowered, so /H and -? count as help but --HELP does not.
  return lower == "/?" || lower == "-?" || lower == "/h" || lower == "-h" || arg == "--help";
}

// The option `arg` names for this operation, if it is one.
const TOptionInfo* FindOption(TOperation operation, std::string_view arg) {
  // A lone "/" or "-" names nothing; the rest is lowered, so "/REG:64" matches "reg:64".
  if (arg.size() < 2 || (arg[0] != '/' && arg[0] != '-'))
    return nullptr;
  const std::string name = AsciiLower(arg.substr(1));
  for (const TOptionInfo& info : OptionsOf(operation))
    if (info.Name == name)
      return &info;
  return nullptr;
}

// One character (one UTF-16 unit) or nothing.
std::optional<char16_t> SingleCharacter(std::string_view text) {
  // A character outside the Basic Multilingual Plane becomes two units and is refused, as is empty
  // text.
  const std::u16string units = Utf8ToUtf16(text);
  if (units.size() != 1)
    return std::nullopt;
  return units[0];
}

std::optional<std::vector<std::uint32_t>> ParseKindList(std::string_view text) {
  std::vector<std::uint32_t> kinds;
  // Splits at commas, e.g. "REG_SZ,REG_DWORD" gives two kinds; any piece ParseKindName rejects
  // fails the whole list.
  while (true) {
    const std::size_t comma = text.find(',');
    const auto kind = ParseKindName(text.substr(0, comma));
    if (!kind)
      return std::nullopt;
    kinds.push_back(*kind);
    if (comma == std::string_view::npos)
      return kinds;
    text.remove_prefix(comma + 1);
  }
}

class TArgParser {
public:
  explicit TArgParser(const std::vector<std::string>& args) : Args(args) {}

  TParsedArgs Parse() {
    TRegCommand& cmd = Result.Command;
    if (Args.empty())
      return Fail(TArgError::InvalidSyntax);
    // A help switch is honoured only when it is the sole argument; "/? query" is a syntax error.
    if (IsHelp(Args[0])) {
      cmd.Help = Args.size() == 1;
      return cmd.Help ? Result : Fail(TArgError::InvalidSyntax);
    }
    const std::string op = AsciiLower(Args[0]);
    const std::pair<std::string_view, TOperation> operations[] = {
        {"query", TOperation::Query},   {"add", TOperation::Add},       {"delete", TOperation::Delete},
        {"export", TOperation::Export}, {"import", TOperation::Import},
    };
    for (const auto& [name, operation] : operations)
      if (op == name)
        cmd.Operation = operation;
    // An operation with nothing after it lacks its key (or IMPORT's file).
    if (cmd.Operation == TOperation::None || Args.size() < 2)
      return Fail(TArgError::InvalidSyntax);
    if (IsHelp(Args[1])) {
      cmd.Help = Args.size() == 2;
      return cmd.Help ? Result : Fail(TArgError::InvalidSyntax);
    }

    // The key (and the file) stand at fixed places; a file name may well begin with "/" here.
    std::size_t next = 1;
    std::string keyText;
    if (cmd.Operation != TOperation::Import)
      keyText = Args[next++];
    if (cmd.Operation == TOperation::Export || cmd.Operation == TOperation::Import) {
      if (next >= Args.size())
        return Fail(TArgError::InvalidSyntax);
      cmd.File = Args[next++];
    }
    // Options are checked before the key, so a command with both faults reports InvalidSyntax.
    if (!ParseOptions(next))
      return Fail(TArgError::InvalidSyntax);
    if (cmd.Operation != TOperation::Import) {
      auto key = ParseKeyPath(keyText);
      if (!key)
        return Fail(TArgError::InvalidKeyName);
      cmd.Key = std::move(*key);
    }
    return Result;
  }

private:
  TParsedArgs Fail(TArgError error) {
    Result.Error = error;
    return Result;
  }

  // Given holds views of the option tables' static names, so they outlive the parser.
  bool Seen(std::string_view name) const { return std::find(Given.begin(), Given.end(), name) != Given.end(); }

  bool ParseOptions(std::size_t i) {
    TRegCommand& cmd = Result.Command;
    bool bareValueOption = false;
    for (; i < Args.size(); ++i) {
      const TOptionInfo* option = FindOption(cmd.Operation, Args[i]);
      // A second use of the same option, in any spelling ("/V" after "-v"), is refused.
      if (!option || Seen(option->Name))
        return false;
      Given.push_back(option->Name);
      std::optional<std::string> argument;
      if (option->TakesArgument) {
        // QUERY's /v may stand alone to send /f's search to value names.
        const bool bare = cmd.Operation == TOperation::Query && option->Name == "v" &&
                          (i + 1 == Args.size() || FindOption(cmd.Operation, Args[i + 1]));
        if (bare) {
          bareValueOption = true;
          continue;
        }
        if (i + 1 == Args.size())
          return false;
        argument = Args[++i];
      }
      if (!Apply(option->Name, argument))
        return false;
    }
    if ((Seen("v") && Seen("ve")) || (Seen("va") && (Seen("v") || Seen("ve"))) || (Seen("reg:32") && Seen("reg:64")))
      return false;
    if (cmd.Operation == TOperation::Query) {
      // Bare /v, /k, /d, /c and /e only shape a search, so without /f they are a syntax error.
      const bool findCompanions = bareValueOption || Seen("k") || Seen("d") || Seen("c") || Seen("e");
      if (findCompanions && !cmd.Find)
        return false;
      // Set from the bare /v flag here rather than in Apply, since a bare /v never reaches Apply.
      cmd.FindValueNames = bareValueOption;
      if (cmd.Find && !cmd.FindKeys && !cmd.FindValueNames && !cmd.FindData)
        cmd.FindKeys = cmd.FindValueNames = cmd.FindData = true;
    }
    return true;
  }

  bool Apply(std::string_view name, const std::optional<std::string>& argument) {
    TRegCommand& cmd = Result.Command;
    const bool query = cmd.Operation == TOperation::Query;
    if (name == "v") {
      // `argument` is only read for options whose table entry takes an argument, so it is set
      // whenever it is read.
      cmd.ValueName = *argument;
    } else if (name == "ve") {
      cmd.ValueName = std::string();
    } else if (name == "va") {
      cmd.AllValues = true;
    } else if (name == "f" && query) {
      cmd.Find = *argument;
    } else if (name == "f" || name == "y") {
      cmd.Force = true;
    } else if (name == "s" && query) {
      cmd.Recurse = true;
    } else if (name == "s" || name == "se") {
      cmd.Separator = SingleCharacter(*argument);
      return cmd.Separator.has_value();
    } else if (name == "t" && query) {
      auto kinds = ParseKindList(*argument);
      if (!kinds)
        return false;
      cmd.Kinds = std::move(*kinds);
    } else if (name == "t") {
      cmd.Kind = ParseKindName(*argument);
      return cmd.Kind.has_value();
    } else if (name == "d" && query) {
      cmd.FindData = true;
    } else if (name == "d") {
      cmd.Data = *argument;
    } else if (name == "k") {
      cmd.FindKeys = true;
    } else if (name == "c") {
      cmd.CaseSensitive = true;
    } else if (name == "e") {
      cmd.Exact = true;
    } else if (name == "z") {
      cmd.ShowKindNumbers = true;
    }
    // /reg:32 and /reg:64 choose a view of a 64-bit registry; the hive has one view only.
    return true;
  }

  // Args is held by reference, so the vector given to the constructor must outlive Parse.
  const std::vector<std::string>& Args;
  std::vector<std::string_view> Given;
  TParsedArgs Result;
};

} // namespace

std::string_view OperationName(TOperation operation) {
  switch (operation) {
  case TOperation::Query:
    return "QUERY";
  case TOperation::Add:
    return "ADD";
  case TOperation::Delete:
    return "DELETE";
  case TOperation::Export:
    return "EXPORT";
  case TOperation::Import:
    return "IMPORT";
  default:
    return "";
  }
}

// A fresh parser per call, so Given and Result never carry over between calls.
TParsedArgs ParseArgs(const std::vector<std::string>& args) { return TArgParser(args).Parse(); }

} // namespace valtura::regtool
