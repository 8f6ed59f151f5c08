#include "regtool/RegTool.h"

#include "platform/FileWriter.h"
#include "regtool/RegArgs.h"
#include "regtool/RegFileReader.h"
#include "regtool/RegFileWriter.h"
#include "regtool/RegValueFormat.h"
#include "text/Ascii.h"
#include "text/Utf16.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

namespace valtura::regtool {

namespace {

// reg.exe's own wording, so that scripts that look for it keep working; where reg.exe names
// itself, the tool says its own name.
constexpr std::string_view ProgramName = "valtura-reg";
constexpr std::string_view SuccessMessage = "The operation completed successfully.\n";
constexpr std::string_view NotFoundMessage = "ERROR: The system was unable to find the specified registry key or value.\n";
constexpr std::string_view CancelledMessage = "The operation was cancelled by the user.\n";
constexpr std::string_view AccessDeniedMessage = "ERROR: Access is denied.\n";
constexpr std::string_view FileErrorMessage = "ERROR: Error opening the file. There may be a disk or file system error.\n";
constexpr std::string_view ImportErrorMessage = "ERROR: Error accessing the registry.\n";
constexpr std::string_view TooDeepMessage = "ERROR: The key is nested deeper than the registry allows (512 levels).\n";

// A .reg file is text a person or a program wrote for a handful of keys; anything larger is not
// one, and endless input (a device, a pipe that never ends) must not take all memory.
constexpr std::size_t MaxImportBytes = 64u << 20;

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

std::string UsageHint(TOperation operation) {
  const std::string name(OperationName(operation));
  return "Type \"" + std::string(ProgramName) + " " + (name.empty() ? "" : name + " ") + "/?\" for usage.\n";
}

std::string InvalidSyntaxMessage(TOperation operation) { return "ERROR: Invalid syntax.\n" + UsageHint(operation); }

std::string InvalidKeyMessage(TOperation operation) { return "ERROR: Invalid key name.\n" + UsageHint(operation); }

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

std::string ChildPath(const std::string& parent, std::string_view name) {
  return parent.empty() ? std::string(name) : parent + "\\" + std::string(name);
}

char16_t FoldCase(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// "*" stands for any run of characters, "?" for one.
bool WildcardMatch(std::u16string_view pattern, std::u16string_view text, bool caseSensitive) {
  const auto same = [&](char16_t a, char16_t b) { return caseSensitive ? a == b : FoldCase(a) == FoldCase(b); };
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
  while (p < pattern.size() && pattern[p] == u'*')
    ++p;
  return p == pattern.size();
}

enum class TReadResult { Read, Unreadable, TooLarge };

// Reads at most MaxImportBytes; a file (or stream) that holds more is not read further.
TReadResult ReadWholeFile(const std::string& file, std::vector<std::uint8_t>& bytes) {
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec))
    return TReadResult::Unreadable;
  std::ifstream in(file, std::ios::binary);
  if (!in)
    return TReadResult::Unreadable;
  bytes.clear();
  std::size_t size = 0;
  while (in && size <= MaxImportBytes) {
    bytes.resize(std::min<std::size_t>(size + (1u << 20), MaxImportBytes + 1));
    in.read(reinterpret_cast<char*>(bytes.data() + size), static_cast<std::streamsize>(bytes.size() - size));
    size += static_cast<std::size_t>(in.gcount());
  }
  bytes.resize(size);
  if (in.bad())
    return TReadResult::Unreadable;
  return size > MaxImportBytes ? TReadResult::TooLarge : TReadResult::Read;
}

bool TooDeep(std::string_view relative) {
  std::vector<std::string_view> names;
  return SplitKeyPath(relative, names) && names.size() > MaxKeyDepth;
}

class TRegTool {
public:
  TRegTool(const TRegCommand& command, IStoreBackend& store, const TRegToolIo& io)
      : Cmd(command), Store(store), Io(io) {}

  int Run() {
    switch (Cmd.Operation) {
    case TOperation::Query:
      return Query();
    case TOperation::Add:
      return Add();
    case TOperation::Delete:
      return Delete();
    case TOperation::Export:
      return Export();
    case TOperation::Import:
      return Import();
    default:
      return 1;
    }
  }

private:
  [[noreturn]] void Fail(const std::error_code& ec, std::string_view what, std::string_view path) const {
    throw StoreError(ec, std::string(what) + " " + std::string(path) + " in " + Store.Location());
  }

  std::unique_ptr<IStoreKey> Open(const std::string& relative, bool create) {
    std::error_code ec;
    auto key = Store.OpenKey(relative, create, ec);
    if (ec)
      Fail(ec, "cannot open", relative);
    return key;
  }

  std::vector<TRawValue> Values(IStoreKey& key, const std::string& relative) {
    std::vector<TRawValue> values;
    std::error_code ec;
    if (!key.ListValues(values, ec))
      Fail(ec, "cannot read the values of", relative);
    return values;
  }

  std::vector<std::string> Subkeys(IStoreKey& key, const std::string& relative) {
    std::vector<std::string> names;
    std::error_code ec;
    if (!key.ListSubkeys(names, ec))
      Fail(ec, "cannot read the subkeys of", relative);
    return names;
  }

  std::optional<TRawValue> Value(IStoreKey& key, const std::string& name, const std::string& relative) {
    TRawValue value;
    std::error_code ec;
    if (key.QueryValue(name, value, ec))
      return value;
    if (ec)
      Fail(ec, "cannot read a value of", relative);
    return std::nullopt;
  }

  // Asks until the answer is Yes or No; the end of the input counts as No.
  bool Confirm(const std::string& question) {
    while (true) {
      Io.Out << question << std::flush;
      std::string answer;
      if (!std::getline(Io.In, answer)) {
        Io.Out << '\n';
        return false;
      }
      std::string word;
      for (char c : answer)
        if (c != ' ' && c != '\t' && c != '\r')
          word += AsciiLower(c);
      if (word == "y" || word == "yes")
        return true;
      if (word == "n" || word == "no")
        return false;
    }
  }

  int Cancelled() {
    Io.Out << CancelledMessage;
    return 1;
  }

  int NotFound() {
    Io.Err << NotFoundMessage;
    return 1;
  }

  int Succeeded() {
    Io.Out << SuccessMessage;
    return 0;
  }

  // ---- QUERY

  bool KindWanted(std::uint32_t kind) const {
    return Cmd.Kinds.empty() || std::find(Cmd.Kinds.begin(), Cmd.Kinds.end(), kind) != Cmd.Kinds.end();
  }

  std::string ValueLine(const TRawValue& value) const {
    std::string kind = KindText(value.Kind);
    if (Cmd.ShowKindNumbers)
      kind += " (" + std::to_string(value.Kind) + ")";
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
    const std::u16string pattern = Utf8ToUtf16(Cmd.Exact ? *Cmd.Find : "*" + *Cmd.Find + "*");
    return WildcardMatch(pattern, Utf8ToUtf16(text), Cmd.CaseSensitive);
  }

  bool ValueFound(const TRawValue& value) const {
    if (!KindWanted(value.Kind))
      return false;
    if (Cmd.ValueName && !EqualNoCase(*Cmd.ValueName, value.Name))
      return false;
    if (!Cmd.Find)
      return true;
    return (Cmd.FindValueNames && Matches(value.Name)) || (Cmd.FindData && Matches(FormatData(value.Kind, value.Data)));
  }

  // Visits the command's key (open as `top`) and, with `recurse`, every key below it in
  // enumeration order: a key, then the whole tree of each of its subkeys in turn.
  // `visit(key, relative, display, isTop)` handles one key; `reach(name, display)` learns of each
  // subkey before its tree. The stack holds each level's subkey names, not calls, so a deep tree
  // costs no call stack, and the paths are one string each, not one per level.
  template <typename TVisit, typename TReach>
  void WalkTree(IStoreKey& top, bool recurse, const TVisit& visit, const TReach& reach) {
    struct TFrame {
      std::vector<std::string> Names;
      std::size_t Next = 0;
      std::size_t RelativeSize = 0; // of the parent's paths
      std::size_t DisplaySize = 0;
    };
    std::string relative = Cmd.Key.Relative;
    std::string display = Cmd.Key.Display;
    visit(top, relative, display, true);
    std::vector<TFrame> stack;
    stack.push_back({Subkeys(top, relative), 0, relative.size(), display.size()});
    while (!stack.empty()) {
      TFrame& frame = stack.back();
      if (frame.Next == frame.Names.size()) {
        stack.pop_back();
        continue;
      }
      const std::string name = std::move(frame.Names[frame.Next++]);
      relative.resize(frame.RelativeSize);
      display.resize(frame.DisplaySize);
      relative = ChildPath(relative, name);
      display += "\\" + name;
      reach(name, display);
      if (!recurse)
        continue;
      auto sub = Open(relative, false);
      if (!sub)
        continue; // deleted meanwhile
      visit(*sub, relative, display, false);
      std::vector<std::string> names = Subkeys(*sub, relative);
      stack.push_back({std::move(names), 0, relative.size(), display.size()});
    }
  }

  // Every key below the command's key (and it) in enumeration order, for /s and /f.
  void Search(IStoreKey& top, std::size_t& matches) {
    const bool searching = Cmd.ValueName || Cmd.Find;
    const auto visit = [&](IStoreKey& key, const std::string& relative, const std::string& display, bool isTop) {
      std::vector<TRawValue> found = Values(key, relative);
      std::erase_if(found, [&](const TRawValue& v) { return !ValueFound(v); });
      if (Cmd.ValueName) // a value asked for by name shows under the name as it was typed
        for (TRawValue& v : found)
          v.Name = *Cmd.ValueName;
      matches += found.size();
      PrintBlock(display, found, !isTop && !searching);
    };
    const auto reach = [&](const std::string& name, const std::string& display) {
      if (Cmd.Find && Cmd.FindKeys && Matches(name)) {
        Io.Out << display << '\n';
        ++matches;
      }
    };
    WalkTree(top, Cmd.Recurse, visit, reach);
  }

  int Query() {
    auto key = Open(Cmd.Key.Relative, false);
    if (!key)
      return NotFound();
    const bool searching = Cmd.Find || (Cmd.ValueName && Cmd.Recurse);
    if (searching) {
      std::size_t matches = 0;
      Io.Out << '\n';
      Search(*key, matches);
      Io.Out << "End of search: " << matches << " match(es) found.\n";
      return 0;
    }
    if (Cmd.ValueName) {
      auto value = Value(*key, *Cmd.ValueName, Cmd.Key.Relative);
      if (value && !KindWanted(value->Kind))
        value.reset();
      if (!value && !Cmd.ValueName->empty())
        return NotFound();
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
    if (Cmd.Recurse) {
      std::size_t matches = 0;
      Search(*key, matches);
      return 0;
    }
    PrintBlock(Cmd.Key.Display, Wanted(Values(*key, Cmd.Key.Relative)), false);
    for (const std::string& name : Subkeys(*key, Cmd.Key.Relative))
      Io.Out << Cmd.Key.Display << '\\' << name << '\n';
    return 0;
  }

  // ---- ADD

  int Add() {
    const std::uint32_t kind = Cmd.Kind.value_or(Kind::Sz);
    const TEncodedData data = EncodeData(kind, Cmd.Data, Cmd.Separator);
    switch (data.Error) {
    case TDataError::NotNumeric:
      Io.Err << "ERROR: Invalid syntax. Specify valid numeric value for '/d'.\n" << UsageHint(TOperation::Add);
      return 1;
    case TDataError::NotHex:
      Io.Err << "ERROR: Invalid syntax. Specify valid hexadecimal value for '/d'.\n" << UsageHint(TOperation::Add);
      return 1;
    case TDataError::BadStrings:
      Io.Err << InvalidSyntaxMessage(TOperation::Add);
      return 1;
    case TDataError::None:
      break;
    }
    if (TooDeep(Cmd.Key.Relative)) {
      Io.Err << TooDeepMessage;
      return 1;
    }
    const std::string name = Cmd.ValueName.value_or(std::string());
    if (!Cmd.Force) {
      auto existing = Open(Cmd.Key.Relative, false);
      if (existing && Value(*existing, name, Cmd.Key.Relative) &&
          !Confirm("Value " + name + " exists, overwrite(Yes/No)? "))
        return Cancelled();
    }
    auto key = Open(Cmd.Key.Relative, true);
    if (!key) {
      Io.Err << AccessDeniedMessage;
      return 1;
    }
    std::error_code ec;
    if (!key->SetValue(name, kind, data.Bytes, ec))
      Fail(ec, "cannot write a value of", Cmd.Key.Relative);
    return Succeeded();
  }

  // ---- DELETE

  int Delete() {
    const bool wholeKey = !Cmd.ValueName && !Cmd.AllValues;
    if (wholeKey && Cmd.Key.Relative.empty()) {
      Io.Err << InvalidKeyMessage(TOperation::Delete);
      return 1;
    }
    auto key = Open(Cmd.Key.Relative, false);
    if (!key)
      return NotFound();
    std::error_code ec;
    if (Cmd.ValueName) {
      if (!Value(*key, *Cmd.ValueName, Cmd.Key.Relative))
        return NotFound();
      if (!Cmd.Force && !Confirm("Delete the registry value " + *Cmd.ValueName + " (Yes/No)? "))
        return Cancelled();
      if (!key->DeleteValue(*Cmd.ValueName, ec) && ec)
        Fail(ec, "cannot delete a value of", Cmd.Key.Relative);
      return Succeeded();
    }
    if (Cmd.AllValues) {
      if (!Cmd.Force && !Confirm("Delete all values under the registry key " + Cmd.Key.Display + " (Yes/No)? "))
        return Cancelled();
      for (const TRawValue& value : Values(*key, Cmd.Key.Relative))
        if (!key->DeleteValue(value.Name, ec) && ec)
          Fail(ec, "cannot delete a value of", Cmd.Key.Relative);
      return Succeeded();
    }
    if (!Cmd.Force && !Confirm("Permanently delete the registry key " + Cmd.Key.Display + " (Yes/No)? "))
      return Cancelled();
    key.reset();
    if (!Store.DeleteKey(Cmd.Key.Relative, ec)) {
      if (ec)
        Fail(ec, "cannot delete", Cmd.Key.Relative);
      return NotFound(); // another program deleted it meanwhile
    }
    return Succeeded();
  }

  // ---- EXPORT


  int Export() {
    auto key = Open(Cmd.Key.Relative, false);
    if (!key)
      return NotFound();
    std::error_code ec;
    if (std::filesystem::is_directory(Cmd.File, ec)) {
      Io.Err << FileErrorMessage;
      return 1;
    }
    if (!Cmd.Force && std::filesystem::exists(Cmd.File, ec) &&
        !Confirm("File " + Cmd.File + " already exists. Overwrite (Yes/No)? "))
      return Cancelled();
    TRegFileWriter writer(TRegFileFormat::Unicode);
    WalkTree(
        *key, true,
        [&](IStoreKey& sub, const std::string& relative, const std::string& display, bool) {
          writer.Key(display);
          for (const TRawValue& value : Values(sub, relative))
            writer.Value(value);
        },
        [](const std::string&, const std::string&) {});
    // The whole file is made before the old one is touched, and written so that a failure keeps
    // the old one; a device or a pipe given as the file is refused, never replaced.
    switch (WriteWholeFile(Cmd.File, writer.Finish(), ec)) {
    case TWriteResult::Written:
      return Succeeded();
    case TWriteResult::NotRegularFile:
      Io.Err << "ERROR: " << Cmd.File << " is not a regular file; nothing was written.\n";
      return 1;
    case TWriteResult::Failed:
      break;
    }
    Io.Err << FileErrorMessage;
    return 1;
  }

  // ---- IMPORT

  int Import() {
    std::vector<std::uint8_t> bytes;
    switch (ReadWholeFile(Cmd.File, bytes)) {
    case TReadResult::Read:
      break;
    case TReadResult::Unreadable:
      Io.Err << FileErrorMessage;
      return 1;
    case TReadResult::TooLarge:
      Io.Err << "ERROR: " << Cmd.File << " is larger than " << (MaxImportBytes >> 20)
             << " MB, more than a .reg file holds; nothing was imported.\n";
      return 1;
    }
    const TRegFile file = ParseRegFile(bytes);
    bytes = {};
    if (file.Status == TRegFileStatus::NotRegFile) {
      Io.Err << ImportErrorMessage;
      return 1;
    }
    // Keys of other roots, and keys deeper than the registry allows, cannot be written here; the
    // rest of the file is still imported.
    bool foreignRoot = false;
    bool tooDeep = false;
    std::unique_ptr<IStoreKey> current;
    std::string currentPath;
    std::error_code ec;
    for (const TRegFileEntry& entry : file.Entries) {
      switch (entry.Kind) {
      case TRegFileEntry::TKind::Key:
      case TRegFileEntry::TKind::DeleteKey: {
        current.reset();
        TRootKind root = TRootKind::Unknown;
        const auto path = ParseFileKeyPath(entry.Text, root);
        foreignRoot |= root == TRootKind::Other;
        if (!path)
          break;
        if (TooDeep(path->Relative)) {
          tooDeep |= entry.Kind == TRegFileEntry::TKind::Key; // a key that deep cannot exist to be deleted
          break;
        }
        if (entry.Kind == TRegFileEntry::TKind::DeleteKey) {
          if (!path->Relative.empty() && !Store.DeleteKey(path->Relative, ec) && ec)
            Fail(ec, "cannot delete", path->Relative);
          break;
        }
        current = Open(path->Relative, true);
        currentPath = path->Relative;
        if (!current) {
          Io.Err << AccessDeniedMessage;
          return 1;
        }
        break;
      }
      case TRegFileEntry::TKind::Value:
        if (current && !current->SetValue(entry.Text, entry.ValueKind, entry.Data, ec))
          Fail(ec, "cannot write a value of", currentPath);
        break;
      case TRegFileEntry::TKind::DeleteValue:
        if (current && !current->DeleteValue(entry.Text, ec) && ec)
          Fail(ec, "cannot delete a value of", currentPath);
        break;
      }
    }
    if (tooDeep) {
      Io.Err << TooDeepMessage;
      return 1;
    }
    if (foreignRoot) {
      Io.Err << ImportErrorMessage;
      return 1;
    }
    return Succeeded();
  }

  const TRegCommand& Cmd;
  IStoreBackend& Store;
  const TRegToolIo& Io;
};

} // namespace

int RunRegTool(const std::vector<std::string>& args, const TStoreOpener& openStore, const TRegToolIo& io) {
  const TParsedArgs parsed = ParseArgs(args);
  const TRegCommand& cmd = parsed.Command;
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
  if (cmd.Help) {
    io.Out << UsageOf(cmd.Operation);
    return 0;
  }
  int code = 1;
  try {
    const std::unique_ptr<IStoreBackend> store = openStore();
    code = TRegTool(cmd, *store, io).Run();
  } catch (const std::exception& e) {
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
