#include "platform/FileWriter.h"
#include "regtool/RegFileWriter.h"
#include "regtool/RegSession.h"

#include <filesystem>
#include <ostream>

namespace valtura::regtool {

int Export(TRegSession& session) {
  const TRegCommand& cmd = session.Cmd;
  auto key = session.Open(cmd.Key.Relative, false);
  if (!key)
    return session.NotFound();
  std::error_code ec;
  if (std::filesystem::is_directory(cmd.File, ec))
    return session.FileFailed(cmd.File, std::make_error_code(std::errc::is_a_directory));
  if (!cmd.Force && std::filesystem::exists(cmd.File, ec) &&
      !session.Confirm("File " + cmd.File + " already exists. Overwrite (Yes/No)? "))
    return session.Cancelled();
  TRegFileWriter writer(TRegFileFormat::Unicode);
  session.WalkTree(
      *key, true,
      [&](IStoreKey& sub, const std::string& relative, const std::string& display, bool) {
        writer.Key(display);
        for (const TRawValue& value : session.Values(sub, relative))
          writer.Value(value);
      },
      [](const std::string&, const std::string&) {});
  // The whole file is made before the old one is touched, and written so that a failure keeps
  // the old one; a device or a pipe given as the file is refused, never replaced.
  switch (WriteWholeFile(cmd.File, writer.Finish(), ec)) {
  case TWriteResult::Written:
    return session.Succeeded();
  case TWriteResult::NotRegularFile:
    session.Io.Err << "ERROR: " << cmd.File << " is not a regular file; nothing was written.\n";
    return 1;
  case TWriteResult::Failed:
    break;
  }
  return session.FileFailed(cmd.File, ec);
}

} // namespace valtura::regtool
