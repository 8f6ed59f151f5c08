// GNOME and its relatives (Unity, Budgie, Pantheon), Cinnamon and MATE keep the wallpaper in
// their background settings; gsettings writes them. Without a session bus gsettings still exits
// with 0 and the write goes nowhere, so every key is read back.

#include "platform/desktop/Backends.h"
#include "desktop/Commands.h"

namespace valtura {

namespace {

class TGSettingsBackend final : public IDesktopBackend {
public:
  TGSettingsBackend(TGSettingsDesktop desktop, std::shared_ptr<IProgramRunner> runner)
      : Desktop(desktop), Runner(std::move(runner)) {}

  bool Serves(const TDesktopSession& session) const override {
    switch (Desktop) {
    case TGSettingsDesktop::Gnome:
      return SessionIs(session, "GNOME") || SessionIs(session, "Unity") || SessionIs(session, "Budgie") ||
             SessionIs(session, "Pantheon");
    case TGSettingsDesktop::Cinnamon:
      return SessionIs(session, "X-Cinnamon") || SessionIs(session, "Cinnamon");
    case TGSettingsDesktop::Mate:
      return SessionIs(session, "MATE");
    }
    return false;
  }

  TShowResult Show(const std::string& path, TWallpaperMode mode, const TDesktopSession&) noexcept override {
    static constexpr const char* Names[] = {"GNOME", "Cinnamon", "MATE"};
    if (Apply(path, mode))
      return TShowResult::Shown();
    return TShowResult::Failed(std::string("the ") + Names[static_cast<int>(Desktop)] +
                               " background settings (gsettings) did not take the picture");
  }

  bool Apply(const std::string& path, TWallpaperMode mode) noexcept {
    try {
      if (!path.starts_with('/')) // a URI or a tool's argument needs the absolute path
        return false;
      const TGSettingsKeys keys = GSettingsKeysOf(Desktop);
      const auto commands = GSettingsCommands(Desktop, path, mode);
      if (commands.empty())
        return false;
      for (const auto& command : commands) {
        const bool optional = keys.OptionalKey && command[3] == keys.OptionalKey;
        if (!Runner->Run(command).Succeeded() && !optional)
          return false;
      }
      if (!ReadsBack(keys.Schema, GSettingsOptionsKey, GSettingsOptionsOf(mode), false))
        return false;
      const std::string value = GSettingsValueOf(keys, path);
      for (const char* key : keys.Keys)
        if (!ReadsBack(keys.Schema, key, value, false))
          return false;
      return !keys.OptionalKey || ReadsBack(keys.Schema, keys.OptionalKey, value, true);
    } catch (...) {
      return false;
    }
  }

private:
  // A key that `mayBeAbsent` may not exist at all (gsettings then fails); one that exists must
  // hold `expected`.
  bool ReadsBack(const char* schema, const char* key, const std::string& expected, bool mayBeAbsent) {
    const TProgramRun run = Runner->Run(GSettingsGetCommand(schema, key));
    if (!run.Succeeded())
      return mayBeAbsent && run.Started && run.Exited;
    const std::optional<std::string> value = ParseGVariantText(run.Output);
    return value && *value == expected;
  }

  TGSettingsDesktop Desktop;
  std::shared_ptr<IProgramRunner> Runner;
};

} // namespace

std::unique_ptr<IDesktopBackend> MakeGSettingsBackend(TGSettingsDesktop desktop,
                                                      std::shared_ptr<IProgramRunner> runner) {
  return std::make_unique<TGSettingsBackend>(desktop, std::move(runner));
}

} // namespace valtura
