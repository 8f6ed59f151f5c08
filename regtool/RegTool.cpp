/*
 * Runs one command line: parses the arguments, reports a syntax or key-name error, or prints an
 * operation's usage for "/?", before the store is opened. Only then does it open the store, wrap
 * it with the command and the streams in a session, and dispatch to the operation's own function.
 * An exception from opening the store or from the operation becomes one "ERROR:" line and exit
 * code 1. A final flush of the output that fails also turns the result into 1, even when the
 * operation itself succeeded.
 */
#include "regtool/RegTool.h"

#include "regtool/RegArgs.h"
#include "regtool/RegSession.h"

#include <iostream>

namespace valtura::regtool {

namespace {

// Also the text for "/?" when no operation was named, as the default of UsageOf.
constexpr std::string_view MainUsage =
    "valtura-reg Operation [Parameter List]\n"
    "\n"
    "  Operation  [ QUERY | ADD | DELETE | EXPORT | IMPORT ]\n"
    "\n"
    "Exit code: 0 when the operation succeeds, 1 when it fails.\n"
    "\n"
    "For the parameters of an operation, type:\n"
    "  valtura-reg Operation /?\n"
    "\n"
    "Keys are named HKCU\\SubKey or HKEY_CURRENT_USER\\SubKey; this tool keeps the keys of the\n"
    "current user only.\n";

constexpr std::string_view QueryUsage =
    "valtura-reg QUERY KeyName [/v [ValueName] | /ve] [/s] [/se Separator]\n"
    "                  [/f Data [/k] [/d] [/c] [/e]] [/t Type] [/z]\n"
    "\n"
    "  /v    the value named ValueName; with /f and no name, search value names\n"
    "  /ve   the default value (the value without a name)\n"
    "  /s    all subkeys and their values, at every depth\n"
    "  /se   the one character shown between the strings of a REG_MULTI_SZ (default \\0)\n"
    "  /f    search for Data in key names, value names and data (* and ? are wildcards)\n"
    "  /k    search key names only        /d    search data only\n"
    "  /c    search with regard to case   /e    return exact matches only\n"
    "  /t    only values of these kinds, separated by commas (REG_SZ, REG_MULTI_SZ,\n"
    "        REG_EXPAND_SZ, REG_DWORD, REG_QWORD, REG_BINARY, REG_NONE)\n"
    "  /z    show the number of each value's kind\n";

constexpr std::string_view AddUsage =
    "valtura-reg ADD KeyName [/v ValueName | /ve] [/t Type] [/s Separator] [/d Data] [/f]\n"
    "\n"
    "  /v    the name of the value to add     /ve   the default value (the default)\n"
    "  /t    REG_SZ (the default), REG_MULTI_SZ, REG_EXPAND_SZ, REG_DWORD, REG_QWORD,\n"
    "        REG_BINARY, REG_NONE\n"
    "  /s    the one character between the strings of a REG_MULTI_SZ (default \\0)\n"
    "  /d    the data: text, a number (decimal or 0x...), or hex digits for REG_BINARY\n"
    "  /f    replace an existing value without asking\n";

constexpr std::string_view DeleteUsage =
    "valtura-reg DELETE KeyName [/v ValueName | /ve | /va] [/f]\n"
    "\n"
    "  /v    the value to delete    /ve   the default value    /va   all values of the key\n"
    "  /f    delete without asking\n"
    "Without /v, /ve or /va the key is deleted with all its subkeys and values.\n";

constexpr std::string_view ExportUsage =
    "valtura-reg EXPORT KeyName FileName [/y]\n"
    "\n"
    "  Writes the key, its subkeys and their values to FileName in the form of a\n"
    "  \"Windows Registry Editor Version 5.00\" file (UTF-16).\n"
    "  /y    replace an existing file without asking\n";

constexpr std::string_view ImportUsage =
    "valtura-reg IMPORT FileName\n"
    "\n"
    "  Reads the keys and values of a .reg file (\"Windows Registry Editor Version 5.00\"\n"
    "  or \"REGEDIT4\") into the store.\n";

} // namespace

// The operation's name and a space go between the program's name and "/?"; when OperationName
// gives an empty name, as for no operation, the hint names the program and "/?" alone.
std::string UsageHint(TOperation operation) {
  const std::string name(OperationName(operation));
  return "Type \"" + std::string(ProgramName) + " " + (name.empty() ? "" : name + " ") + "/?\" for usage.\n";
}

std::string InvalidSyntaxMessage(TOperation operation) { return "ERROR: Invalid syntax.\n" + UsageHint(operation); }

std::string InvalidKeyMessage(TOperation operation) { return "ERROR: Invalid key name.\n" + UsageHint(operation); }

namespace {

std::string_view UsageOf(TOperation operation) {
  switch (operation) {
  case TOperation::Query:
    return QueryUsage;
  case TOperation::Add:
    return AddUsage;
  case TOperation::Delete:
    return DeleteUsage;
  case TOperation::Export:
    return ExportUsage;
  case TOperation::Import:
    return ImportUsage;
  default:
    return MainUsage;
  }
}

// An operation without a function of its own fails with 1 rather than doing nothing with 0.
int RunOperation(TRegSession& session) {
  switch (session.Cmd.Operation) {
  case TOperation::Query:
    return Query(session);
  case TOperation::Add:
    return Add(session);
  case TOperation::Delete:
    return Delete(session);
  case TOperation::Export:
    return Export(session);
  case TOperation::Import:
    return Import(session);
  default:
    return 1;
  }
}

} // namespace

int RunRegTool(const std::vector<std::string>& args, const TStoreOpener& openStore, const TRegToolIo& io) {
  const TParsedArgs parsed = ParseArgs(args);
  const TRegCommand& cmd = parsed.Command;
  // An argument error is reported before Help is looked at, so it wins over "/?" in the same
  // command.
  switch (parsed.Error) {
  case TArgError::InvalidSyntax:
    io.Err << InvalidSyntaxMessage(cmd.Operation);
    return 1;
  case TArgError::InvalidKeyName:
    io.Err << InvalidKeyMessage(cmd.Operation);
    return 1;
  case TArgError::None:
    break;
  }
  // Usage is written before openStore is called, so "/?" never opens the store and never fails
  // because it is unreachable.
  if (cmd.Help) {
    io.Out << UsageOf(cmd.Operation);
    return 0;
  }
  int code = 1;
  try {
    // The store is declared before the session that refers to it, so it is destroyed after the
    // session is.
    const std::unique_ptr<IStoreBackend> store = openStore();
    TRegSession session(cmd, *store, io);
    code = RunOperation(session);
  } catch (const std::exception& e) {
    // What the operation already wrote to Out is flushed first, so it comes out before the error
    // message when both streams go to one terminal.
    io.Out.flush();
    io.Err << "ERROR: " << e.what() << '\n';
    return 1;
  }
  // Output that could not be written (a full disk, a closed pipe) is a failure too.
  if (!io.Out.flush()) {
    io.Err << "ERROR: the output could not be written\n";
    return 1;
  }
  return code;
}

} // namespace valtura::regtool
