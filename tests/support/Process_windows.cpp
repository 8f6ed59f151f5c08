/*
 * Starts test programs on Windows and collects what they print. RunProgram gives the child a
 * temporary input file and two temporary output files, waits up to the timeout, ends the child if
 * it runs too long, then reads both output files back from the start. TRunningProgram instead
 * connects the child's output to a pipe, so a test can read lines while the child runs; its
 * destructor ends the child. Both go through Start, which builds the quoted command line and, when
 * the options carry variables, a merged environment block. THandle closes each handle when it goes
 * out of scope.
 */
#include "tests/support/Process.h"

#include "text/Utf16.h"

#include <windows.h>


namespace valtura::test {

namespace {

// On Windows wchar_t and char16_t are both 16 bits wide, so this cast keeps the UTF-16 code units
// as they are for the wide API.
const wchar_t* W(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

// Quotes one argument so that the usual splitting of a command line gives it back unchanged:
// backslashes count only before a double quote, where they are doubled.
std::u16string Quote(const std::u16string& arg) {
  // An empty argument still gets quotes, since otherwise it would vanish from the line.
  if (!arg.empty() && arg.find_first_of(u" \t\n\v\"") == std::u16string::npos)
    return arg;
  std::u16string quoted = u"\"";
  // Each pass takes a run of backslashes and the character after it. For a\"b, the single
  // backslash before the quote becomes three, which gives "a\\\"b".
  for (std::size_t i = 0;; ++i) {
    std::size_t backslashes = 0;
    while (i < arg.size() && arg[i] == u'\\') {
      ++i;
      ++backslashes;
    }
    if (i == arg.size()) {
      quoted.append(backslashes * 2, u'\\');
      break;
    }
    if (arg[i] == u'"')
      quoted.append(backslashes * 2 + 1, u'\\');
    else
      quoted.append(backslashes, u'\\');
    quoted.push_back(arg[i]);
  }
  quoted.push_back(u'"');
  return quoted;
}

// The program's own path stands first and is split by quotes alone.
std::u16string CommandLine(const std::string& program, const std::vector<std::string>& args) {
  std::u16string line = u"\"" + Utf8ToUtf16(program) + u"\"";
  // Each argument is converted from UTF-8, quoted only as needed, and separated from the previous
  // one by a single space.
  for (const std::string& arg : args)
    line += u" " + Quote(Utf8ToUtf16(arg));
  return line;
}

// The test's environment with `environment` laid over it, as a block for CreateProcessW.
std::u16string EnvironmentBlock(const TEnvironment& environment) {
  std::u16string block;
  // Matches NAME=value against a name case-insensitively over the name's length and requires '='
  // right after it, so Path matches PATH=x but not PATHEXT=x.
  const auto sameName = [](const std::u16string& entry, const std::u16string& name) {
    return entry.size() > name.size() && entry[name.size()] == u'=' &&
           CompareStringOrdinal(W(entry), static_cast<int>(name.size()), W(name), static_cast<int>(name.size()),
                                TRUE) == CSTR_EQUAL;
  };
  if (wchar_t* strings = GetEnvironmentStringsW()) {
    // The strings are NUL-terminated one after another and end at an empty string, so stepping
    // past each terminator until *p is zero visits them all.
    for (const wchar_t* p = strings; *p; p += wcslen(p) + 1) {
      const std::u16string entry(reinterpret_cast<const char16_t*>(p));
      bool overridden = false;
      for (const auto& [name, value] : environment)
        overridden = overridden || sameName(entry, Utf8ToUtf16(name));
      if (!overridden)
        block += entry + u'\0';
    }
    FreeEnvironmentStringsW(strings);
  }
  // Overriding entries are appended after the kept ones; an empty value still yields NAME=.
  for (const auto& [name, value] : environment)
    block += Utf8ToUtf16(name + "=" + value) + u'\0';
  // The extra NUL closes the list of strings, as an environment block requires.
  block += u'\0';
  return block;
}

// Owns one handle and closes it on destruction or Reset. Both null and INVALID_HANDLE_VALUE count
// as holding nothing, since CreateFileW fails with the latter. It is not copyable, so each handle
// is closed only once.
class THandle {
public:
  THandle() = default;
  explicit THandle(HANDLE h) : H(h) {}
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  ~THandle() { Reset(); }
  void Reset(HANDLE h = nullptr) {
    if (H && H != INVALID_HANDLE_VALUE)
      CloseHandle(H);
    H = h;
  }
  HANDLE H = nullptr;
};

// A pipe whose write end the child inherits.
bool MakePipe(THandle& read, THandle& write) {
  // Both ends start inheritable. The read end is then made non-inheritable, so the child holds
  // only the write end.
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE r = nullptr, w = nullptr;
  if (!CreatePipe(&r, &w, &sa, 0))
    return false;
  SetHandleInformation(r, HANDLE_FLAG_INHERIT, 0);
  read.Reset(r);
  write.Reset(w);
  return true;
}

// A temporary file the child writes into: unlike a pipe it needs no end-of-file from every holder,
// and under Wine the desktop process that a GUI program's first window call starts inherits the
// child's output handles and lives on.
bool MakeOutputFile(THandle& file) {
  // GetTempFileNameW creates an empty file with a unique name; CreateFileW reopens it inheritable.
  // FILE_FLAG_DELETE_ON_CLOSE removes the file once its last handle closes.
  wchar_t dir[MAX_PATH + 1], name[MAX_PATH + 1];
  if (!GetTempPathW(MAX_PATH + 1, dir) || !GetTempFileNameW(dir, L"out", 0, name))
    return false;
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  file.Reset(CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         &sa, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  return file.H != INVALID_HANDLE_VALUE;
}

// The file is rewound first, because the child's writes through its inherited handle moved the
// shared position to the end. Reading stops when ReadFile fails or returns zero bytes.
std::string ReadOutputFile(HANDLE file) {
  std::string text;
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  char buffer[4096];
  DWORD n = 0;
  while (ReadFile(file, buffer, sizeof buffer, &n, nullptr) && n > 0)
    text.append(buffer, n);
  return text;
}

// A temporary file holding `text`, for the child to read as its input.
bool MakeInputFile(THandle& file, const std::string& text) {
  // An empty text writes nothing and leaves the child an empty input. The final rewind lets the
  // child read from the start.
  if (!MakeOutputFile(file))
    return false;
  DWORD written = 0;
  if (!text.empty() && (!WriteFile(file.H, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
                        written != text.size()))
    return false;
  return SetFilePointer(file.H, 0, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER;
}

bool Start(const std::string& program, const std::vector<std::string>& args, const TRunOptions& options, HANDLE in,
           HANDLE out, HANDLE err, PROCESS_INFORMATION& pi) {
  // Only the handles given here are for the child: the test's own output (CTest's pipe) must not
  // live on in a process that outlasts the test.
  for (const DWORD std : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE})
    SetHandleInformation(GetStdHandle(std), HANDLE_FLAG_INHERIT, 0);
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  THandle nul;
  // Without an input handle, the child reads the NUL device, opened inheritable, so it sees the
  // end of its input at once.
  if (!in) {
    nul.Reset(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING, 0, nullptr));
    in = nul.H;
  }
  STARTUPINFOW si{};
  si.cb = sizeof si;
  // STARTF_USESTDHANDLES makes these the child's standard handles; they are valid there only
  // because CreateProcessW is told to inherit handles.
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = in;
  si.hStdOutput = out;
  si.hStdError = err;
  std::u16string line = CommandLine(program, args);
  // An empty Environment leaves env empty, so null is passed and the child inherits the test's
  // environment unchanged.
  std::u16string env = options.Environment.empty() ? std::u16string() : EnvironmentBlock(options.Environment);
  const std::u16string app = Utf8ToUtf16(program);
  const std::u16string workDir = Utf8ToUtf16(options.WorkDir);
  // The program is given as the application name and again as the first token of the line. The
  // line buffer is passed writable because CreateProcessW may change it.
  return CreateProcessW(W(app), reinterpret_cast<wchar_t*>(line.data()), nullptr, nullptr, TRUE,
                        CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, env.empty() ? nullptr : env.data(),
                        workDir.empty() ? nullptr : W(workDir), &si, &pi) != FALSE;
}

} // namespace

// Looks for the named program beside the test executable: C:\b\tests.exe and "tool" give
// C:\b\tool.exe. With no separator in the path, npos + 1 is 0, and the result is just tool.exe.
std::string ProgramPath(std::string_view name) {
  std::u16string self(32768, u'\0');
  const DWORD n = GetModuleFileNameW(nullptr, reinterpret_cast<wchar_t*>(self.data()), static_cast<DWORD>(self.size()));
  self.resize(n);
  return Utf16ToUtf8(self.substr(0, self.find_last_of(u"\\/") + 1)) + std::string(name) + ".exe";
}

// Started stays false when a temporary file or the process cannot be made.
TRunResult RunProgram(const std::string& program, const std::vector<std::string>& args, const TRunOptions& options) {
  TRunResult result;
  THandle in, out, err;
  if (!MakeInputFile(in, options.Input) || !MakeOutputFile(out) || !MakeOutputFile(err))
    return result;
  PROCESS_INFORMATION pi{};
  if (!Start(program, args, options, in.H, out.H, err.H, pi))
    return result;
  result.Started = true;
  THandle process(pi.hProcess), thread(pi.hThread);
  // The seconds are converted to milliseconds. A timeout or a failed wait counts as timed out: the
  // child is ended with code 1 and waited for, so its writes are complete before the files are
  // read.
  if (WaitForSingleObject(process.H, static_cast<DWORD>(options.TimeoutSeconds) * 1000) != WAIT_OBJECT_0) {
    result.TimedOut = true;
    TerminateProcess(process.H, 1);
    WaitForSingleObject(process.H, INFINITE);
  } else if (DWORD code = 0; GetExitCodeProcess(process.H, &code)) {
    result.ExitCode = static_cast<int>(code);
  }
  result.Output = ReadOutputFile(out.H);
  result.Errors = ReadOutputFile(err.H);
  return result;
}

struct TRunningProgram::TImpl {
  THandle Process;
  THandle Out;
};

// The read end of the pipe stays in Impl. outWrite closes when the constructor returns, so after
// that only the child holds the write end. If the child cannot start, Process stays null.
TRunningProgram::TRunningProgram(const std::string& program, const std::vector<std::string>& args)
    : Impl(std::make_unique<TImpl>()) {
  THandle outWrite;
  if (!MakePipe(Impl->Out, outWrite))
    return;
  PROCESS_INFORMATION pi{};
  if (Start(program, args, {}, nullptr, outWrite.H, GetStdHandle(STD_ERROR_HANDLE), pi)) {
    Impl->Process.Reset(pi.hProcess);
    CloseHandle(pi.hThread);
  }
}

// Only a child that started is ended and waited for; the handles are then closed by THandle.
TRunningProgram::~TRunningProgram() {
  if (Impl->Process.H) {
    TerminateProcess(Impl->Process.H, 1);
    WaitForSingleObject(Impl->Process.H, INFINITE);
  }
}

// Reads one byte at a time, so nothing past the newline is consumed. Carriage returns are dropped.
// A read failure or the end of the pipe returns what was read so far, which is empty once the
// child has gone.
std::string TRunningProgram::ReadLine() {
  std::string line;
  char c = 0;
  DWORD n = 0;
  while (ReadFile(Impl->Out.H, &c, 1, &n, nullptr) && n == 1 && c != '\n')
    if (c != '\r')
      line += c;
  return line;
}

} // namespace valtura::test
