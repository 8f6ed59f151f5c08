#pragma once
// Starting programs from tests: never through a shell, arguments as a vector. On Windows the
// command line is quoted so that the program's own splitting gives back exactly these arguments.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace valtura::test {

using TEnvironment = std::vector<std::pair<std::string, std::string>>;

// The built program `name` beside the running test (with the platform's executable suffix).
std::string ProgramPath(std::string_view name);

struct TRunOptions {
  TEnvironment Environment; // laid over the test's own; a later setting of a name wins
  std::string WorkDir;      // "" keeps the test's
  std::string Input;        // what the program reads; then its input ends
  int TimeoutSeconds = 120; // then the program is killed
};

struct TRunResult {
  bool Started = false;
  bool TimedOut = false;
  int ExitCode = -1; // -1 when the program could not start or did not end by itself
  std::string Output;
  std::string Errors;
};

// Runs `program` (looked up in PATH when it names no folder) with `args`, waits for its end or the
// time-out, and gives back what it printed.
TRunResult RunProgram(const std::string& program, const std::vector<std::string>& args, const TRunOptions& options);
inline TRunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                             const TEnvironment& environment = {}) {
  TRunOptions options;
  options.Environment = environment;
  return RunProgram(program, args, options);
}
// The same with the program as the first word of `command`.
inline TRunResult RunCommand(const std::vector<std::string>& command, const TRunOptions& options = {}) {
  return RunProgram(command.front(), {command.begin() + 1, command.end()}, options);
}

// A program that runs beside the test; it is ended (killed) and reaped when the object goes.
class TRunningProgram {
public:
  TRunningProgram(const std::string& program, const std::vector<std::string>& args);
  TRunningProgram(const TRunningProgram&) = delete;
  TRunningProgram& operator=(const TRunningProgram&) = delete;
  ~TRunningProgram();
  // The next line of its standard output, without the line end; "" at its end.
  std::string ReadLine();

private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl;
};

} // namespace valtura::test
