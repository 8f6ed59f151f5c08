#pragma once
// The command line of the tool, as reg.exe reads it: an operation, its key (and file), then
// options written with "/" or "-" in any case, each at most once.

#include "regtool/RegKeyPath.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace valtura::regtool {

enum class TOperation { None, Query, Add, Delete, Export, Import };

// The operation's name as reg.exe's messages write it ("QUERY"); "" for None.
std::string_view OperationName(TOperation operation);

struct TRegCommand {
  TOperation Operation = TOperation::None;
  bool Help = false; // "/?", "/h" or "--help": show the usage and succeed

  TKeyPath Key;     // QUERY, ADD, DELETE, EXPORT
  std::string File; // EXPORT, IMPORT

  // /v name, or "" for /ve. ADD without either sets the default value.
  std::optional<std::string> ValueName;
  bool AllValues = false; // DELETE /va
  bool Force = false;     // ADD and DELETE /f, EXPORT /y: no question asked

  std::optional<std::uint32_t> Kind; // ADD /t
  std::optional<std::string> Data;   // ADD /d
  std::optional<char16_t> Separator; // ADD /s, QUERY /se: the one character between strings

  bool Recurse = false; // QUERY /s
  // QUERY /f and its companions: search key names (/k), value names (a /v without a name) and
  // data (/d); all three when none is named.
  std::optional<std::string> Find;
  bool FindKeys = false;
  bool FindValueNames = false;
  bool FindData = false;
  bool CaseSensitive = false; // /c
  bool Exact = false;         // /e
  std::vector<std::uint32_t> Kinds; // QUERY /t: only values of these kinds
  bool ShowKindNumbers = false;     // QUERY /z
};

enum class TArgError {
  None,
  InvalidSyntax,  // unknown or repeated option, missing or extra argument, unknown kind
  InvalidKeyName, // a key that is not below the current user's root
};

struct TParsedArgs {
  TRegCommand Command;
  TArgError Error = TArgError::None;
};

// `args` are the arguments after the program's name.
TParsedArgs ParseArgs(const std::vector<std::string>& args);

} // namespace valtura::regtool
