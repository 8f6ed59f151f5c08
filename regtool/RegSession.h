#pragma once
// What the tool's operations share: the command, the open store and the streams, the messages
// they all give, and the reads that turn a store failure into an error that names the key.

#include "regtool/RegArgs.h"
#include "regtool/RegTool.h"
#include "store/StoreBackend.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace valtura::regtool {

// reg.exe's own wording, so that scripts that look for it keep working; where reg.exe names
// itself, the tool says its own name.
inline constexpr std::string_view ProgramName = "valtura-reg";
inline constexpr std::string_view SuccessMessage = "The operation completed successfully.\n";
inline constexpr std::string_view NotFoundMessage =
    "ERROR: The system was unable to find the specified registry key or value.\n";
inline constexpr std::string_view CancelledMessage = "The operation was cancelled by the user.\n";
inline constexpr std::string_view AccessDeniedMessage = "ERROR: Access is denied.\n";
inline constexpr std::string_view FileErrorMessage =
    "ERROR: Error opening the file. There may be a disk or file system error.\n";
inline constexpr std::string_view ImportErrorMessage = "ERROR: Error accessing the registry.\n";
inline constexpr std::string_view TooDeepMessage =
    "ERROR: The key is nested deeper than the registry allows (512 levels).\n";

// "Type "valtura-reg OPERATION /?" for usage.", with its line break.
std::string UsageHint(TOperation operation);
std::string InvalidSyntaxMessage(TOperation operation);
std::string InvalidKeyMessage(TOperation operation);

std::string ChildPath(const std::string& parent, std::string_view name);

// True when the key path names more levels than the registry allows.
bool TooDeep(std::string_view relative);

class TRegSession {
public:
  TRegSession(const TRegCommand& command, IStoreBackend& store, const TRegToolIo& io)
      : Cmd(command), Store(store), Io(io) {}

  // Throws StoreError naming the key and the store.
  [[noreturn]] void Fail(const std::error_code& ec, std::string_view what, std::string_view path) const;

  // The key, or null when it does not exist (and `create` is false); throws on a store failure.
  std::unique_ptr<IStoreKey> Open(const std::string& relative, bool create);
  std::vector<TRawValue> Values(IStoreKey& key, const std::string& relative);
  std::vector<std::string> Subkeys(IStoreKey& key, const std::string& relative);
  std::optional<TRawValue> Value(IStoreKey& key, const std::string& name, const std::string& relative);

  // Asks until the answer is Yes or No; the end of the input counts as No.
  bool Confirm(const std::string& question);

  int Cancelled();
  int NotFound();
  int Succeeded();
  // reg.exe's file error, then a line of our own with the file and the system's reason, since
  // reg.exe's line names neither.
  int FileFailed(const std::string& file, const std::error_code& reason);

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

  const TRegCommand& Cmd;
  IStoreBackend& Store;
  const TRegToolIo& Io;
};

// One file per operation; each returns the exit code and throws StoreError on a store failure.
int Query(TRegSession& session);
int Add(TRegSession& session);
int Delete(TRegSession& session);
int Export(TRegSession& session);
int Import(TRegSession& session);

} // namespace valtura::regtool
