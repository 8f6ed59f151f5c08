/*
 * Handles DELETE in three forms: one value (/v or /ve), every value of the key (/va), or the whole
 * key when neither is given; each asks first unless /f is given, and a key or value that does not
 * exist ends in NotFound.
 */
#include "regtool/RegSession.h"

#include <ostream>

namespace valtura::regtool {

int Delete(TRegSession& session) {
  const TRegCommand& cmd = session.Cmd;
  const bool wholeKey = !cmd.ValueName && !cmd.AllValues;
  // An empty relative path is the root itself, which may lose values here but is never deleted as
  // a key.
  if (wholeKey && cmd.Key.Relative.empty()) {
    session.Io.Err << InvalidKeyMessage(TOperation::Delete);
    return 1;
  }
  auto key = session.Open(cmd.Key.Relative, false);
  if (!key)
    return session.NotFound();
  std::error_code ec;
  if (cmd.ValueName) {
    if (!session.Value(*key, *cmd.ValueName, cmd.Key.Relative))
      return session.NotFound();
    if (!cmd.Force && !session.Confirm("Delete the registry value " + *cmd.ValueName + " (Yes/No)? "))
      return session.Cancelled();
    // A false result with no error code is not reported as a failure.
    if (!key->DeleteValue(*cmd.ValueName, ec) && ec)
      session.Fail(ec, "cannot delete a value of", cmd.Key.Relative);
    return session.Succeeded();
  }
  if (cmd.AllValues) {
    if (!cmd.Force &&
        !session.Confirm("Delete all values under the registry key " + cmd.Key.Display + " (Yes/No)? "))
      return session.Cancelled();
    for (const TRawValue& value : session.Values(*key, cmd.Key.Relative))
      if (!key->DeleteValue(value.Name, ec) && ec)
        session.Fail(ec, "cannot delete a value of", cmd.Key.Relative);
    return session.Succeeded();
  }
  if (!cmd.Force && !session.Confirm("Permanently delete the registry key " + cmd.Key.Display + " (Yes/No)? "))
    return session.Cancelled();
  // The open key is released before the store deletes it by path.
  key.reset();
  if (!session.Store.DeleteKey(cmd.Key.Relative, ec)) {
    if (ec)
      session.Fail(ec, "cannot delete", cmd.Key.Relative);
    return session.NotFound(); // another program deleted it meanwhile
  }
  return session.Succeeded();
}

} // namespace valtura::regtool
