#pragma once
// Runs a program without a shell and captures what it prints, for the tests that run the real
// tool and Wine's reg.exe. The child's input and output are files, read when it has ended.

#include <string>
#include <utility>
#include <vector>

namespace valtura::test {

struct TProcessOptions {
  std::vector<std::pair<std::string, std::string>> Environment; // set in the child, over the parent's
  std::string WorkDir;                                           // "" keeps the parent's
  std::string Input;                                             // what the child reads; then the input ends
  int TimeoutSeconds = 120;                                      // then the child is killed
};

struct TProcessResult {
  bool Started = false;
  bool TimedOut = false;
  int ExitCode = -1; // -1 when the child did not end by itself
  std::string Out;
  std::string Err;
};

// `argv[0]` is looked up in PATH when it holds no "/".
TProcessResult RunProcess(const std::vector<std::string>& argv, const TProcessOptions& options = {});

} // namespace valtura::test
