/*
 * Handles ADD: encodes /d for the kind given by /t (REG_SZ without it), reports bad data or a
 * too-deep key, asks before overwriting an existing value unless /f is given, then opens the key
 * with true and writes the value.
 */
#include "regtool/RegSession.h"
#include "regtool/RegValueFormat.h"

#include <ostream>

namespace valtura::regtool {

int Add(TRegSession& session) {
  const TRegCommand& cmd = session.Cmd;
  std::ostream& err = session.Io.Err;
  const std::uint32_t kind = cmd.Kind.value_or(Kind::Sz);
  const TEncodedData data = EncodeData(kind, cmd.Data, cmd.Separator);
  switch (data.Error) {
  case TDataError::NotNumeric:
    err << "ERROR: Invalid syntax. Specify valid numeric value for '/d'.\n" << UsageHint(TOperation::Add);
    return 1;
  case TDataError::NotHex:
    err << "ERROR: Invalid syntax. Specify valid hexadecimal value for '/d'.\n" << UsageHint(TOperation::Add);
    return 1;
  case TDataError::BadStrings:
    err << InvalidSyntaxMessage(TOperation::Add);
    return 1;
  case TDataError::None:
    break;
  }
  // Data errors are reported first, so a bad /d wins over a too-deep key.
  if (TooDeep(cmd.Key.Relative)) {
    err << TooDeepMessage;
    return 1;
  }
  const std::string name = cmd.ValueName.value_or(std::string());
  if (!cmd.Force) {
    // Opened with false only to look for a value to overwrite; a key that does not open here means
    // there is nothing to ask about.
    auto existing = session.Open(cmd.Key.Relative, false);
    if (existing && session.Value(*existing, name, cmd.Key.Relative) &&
        !session.Confirm("Value " + name + " exists, overwrite(Yes/No)? "))
      return session.Cancelled();
  }
  auto key = session.Open(cmd.Key.Relative, true);
  if (!key) {
    err << AccessDeniedMessage;
    return 1;
  }
  std::error_code ec;
  if (!key->SetValue(name, kind, data.Bytes, ec))
    session.Fail(ec, "cannot write a value of", cmd.Key.Relative);
  return session.Succeeded();
}

} // namespace valtura::regtool
