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

struct TRunResult {
  int ExitCode = -1; // -1 when the program could not start or did not end normally
  std::string Output;
  std::string Errors;
};

// Runs `program` with `args` and the test's environment plus `environment`, waits for its end.
TRunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const TEnvironment& environment = {});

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
