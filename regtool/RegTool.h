#pragma once
// The hive's command-line tool: reg.exe's QUERY, ADD, DELETE, EXPORT and IMPORT with their
// arguments, output, messages and exit codes, on the store of the current user.

#include "store/StoreBackend.h"

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace valtura::regtool {

// Opens the store when an operation needs it (so that "/?" never touches it); throws
// StoreError when the store cannot be reached.
using TStoreOpener = std::function<std::unique_ptr<IStoreBackend>()>;

struct TRegToolIo {
  std::istream& In;  // answers to the questions ADD, DELETE and EXPORT ask without /f or /y
  std::ostream& Out; // results, questions and the success message
  std::ostream& Err; // error messages
};

// Runs one command (`args` without the program's name). Returns the exit code: 0 on success,
// 1 on any failure, also when the user answers a question with No or the input ends.
int RunRegTool(const std::vector<std::string>& args, const TStoreOpener& openStore, const TRegToolIo& io);

} // namespace valtura::regtool
