/*
 * Implements TRegSession's store access and its messages. Each read calls the store with an error
 * code, and Fail turns a set code into a thrown StoreError naming the action, the key path and the
 * store's location; callers therefore test only for absence, never for errors. The message helpers
 * write reg.exe's wording and return the exit code: 0 for success, 1 otherwise. Confirm reads the
 * user's answer from the session's input stream.
 */
#include "regtool/RegSession.h"

#include "text/Ascii.h"

#include <istream>
#include <ostream>

namespace valtura::regtool {

// An empty parent stands for the root, so the child of "" and "a" is "a" rather than "\a".
std::string ChildPath(const std::string& parent, std::string_view name) {
  return parent.empty() ? std::string(name) : parent + "\\" + std::string(name);
}

bool TooDeep(std::string_view relative) {
  std::vector<std::string_view> names;
  // A path that SplitKeyPath refuses is not reported as too deep.
  return SplitKeyPath(relative, names) && names.size() > MaxKeyDepth;
}

void TRegSession::Fail(const std::error_code& ec, std::string_view what, std::string_view path) const {
  throw StoreError(ec, std::string(what) + " " + std::string(path) + " in " + Store.Location());
}

std::unique_ptr<IStoreKey> TRegSession::Open(const std::string& relative, bool create) {
  std::error_code ec;
  auto key = Store.OpenKey(relative, create, ec);
  // Only a set error code is a failure. A null key with no error means the key does not exist.
  if (ec)
    Fail(ec, "cannot open", relative);
  return key;
}

std::vector<TRawValue> TRegSession::Values(IStoreKey& key, const std::string& relative) {
  std::vector<TRawValue> values;
  std::error_code ec;
  if (!key.ListValues(values, ec))
    Fail(ec, "cannot read the values of", relative);
  return values;
}

std::vector<std::string> TRegSession::Subkeys(IStoreKey& key, const std::string& relative) {
  std::vector<std::string> names;
  std::error_code ec;
  if (!key.ListSubkeys(names, ec))
    Fail(ec, "cannot read the subkeys of", relative);
  return names;
}

std::optional<TRawValue> TRegSession::Value(IStoreKey& key, const std::string& name, const std::string& relative) {
  TRawValue value;
  std::error_code ec;
  if (key.QueryValue(name, value, ec))
    return value;
  // False with no error means the value does not exist, which gives nothing rather than a throw.
  if (ec)
    Fail(ec, "cannot read a value of", relative);
  return std::nullopt;
}

bool TRegSession::Confirm(const std::string& question) {
  while (true) {
    Io.Out << question << std::flush;
    std::string answer;
    // At the end of input the answer counts as No, and a line break ends the open question line.
    if (!std::getline(Io.In, answer)) {
      Io.Out << '\n';
      return false;
    }
    std::string word;
    // Blanks, tabs and CRs are dropped anywhere and letters are lowered, so " Y es\r" counts as
    // yes. Any other answer asks again.
    for (char c : answer)
      if (c != ' ' && c != '\t' && c != '\r')
        word += AsciiLower(c);
    if (word == "y" || word == "yes")
      return true;
    if (word == "n" || word == "no")
      return false;
  }
}

int TRegSession::Cancelled() {
  Io.Out << CancelledMessage;
  return 1;
}

int TRegSession::NotFound() {
  Io.Err << NotFoundMessage;
  return 1;
}

int TRegSession::FileFailed(const std::string& file, const std::error_code& reason) {
  // A failure that left no system reason is still reported, as an I/O error.
  const std::error_code shown = reason ? reason : std::make_error_code(std::errc::io_error);
  Io.Err << FileErrorMessage << "ERROR: " << file << ": " << shown.message() << ".\n";
  return 1;
}

int TRegSession::Succeeded() {
  Io.Out << SuccessMessage;
  return 0;
}

} // namespace valtura::regtool
