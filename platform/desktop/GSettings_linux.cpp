// GNOME and its relatives (Unity, Budgie, Pantheon), Cinnamon and MATE keep the wallpaper in
// their background settings; gsettings writes them. Without a session bus gsettings still exits
// with 0 and the write goes nowhere, so every key is read back.

#include "desktop/Commands.h"
#include "platform/desktop/Backends.h"

namespace valtura {

namespace {

// These are the session names the backend serves, handed to TToolBackend. Mate leaves the switch
// and reaches the final return, so every enumerator yields a list.
std::vector<const char*> SessionsOf(TGSettingsDesktop desktop) {
  switch (desktop) {
  case TGSettingsDesktop::Gnome:
    return {"GNOME", "Unity", "Budgie", "Pantheon"};
  case TGSettingsDesktop::Cinnamon:
    return {"X-Cinnamon", "Cinnamon"};
  case TGSettingsDesktop::Mate:
    break;
  }
  return {"MATE"};
}

std::string RefusalOf(TGSettingsDesktop desktop) {
  // Names is indexed by the enumerator's value, so Gnome, Cinnamon and Mate must keep the values
  // 0, 1 and 2 in that order.
  static constexpr const char* Names[] = {"GNOME", "Cinnamon", "MATE"};
  return std::string("the ") + Names[static_cast<int>(desktop)] +
         " background settings (gsettings) did not take the picture";
}

class TGSettingsBackend final : public TToolBackend {
public:
  TGSettingsBackend(TGSettingsDesktop desktop, std::shared_ptr<IProgramRunner> runner,
                    std::function<std::vector<TScreen>(const TDesktopSession&)> screens, TScreenComposer compose)
      : TToolBackend(SessionsOf(desktop), RefusalOf(desktop), std::move(runner)), Desktop(desktop),
        ScreenList(std::move(screens)), Compose(std::move(compose)) {}

  // Screens are listed only when both callbacks were given and the session is this desktop's. Any
  // exception from the listing yields no screens, as noexcept requires.
  std::vector<TScreen> Screens(const TDesktopSession& session) noexcept override {
    try {
      return ScreenList && Compose && Serves(session) ? ScreenList(session) : std::vector<TScreen>();
    } catch (...) {
      return {};
    }
  }

  // These desktops show one picture: the screens' pictures made into one, spanned across them.
  TResult<void> ShowEach(const std::vector<TScreenPicture>& pictures, const TDesktopSession&) noexcept override {
    try {
      if (!Compose)
        return TFailure(RefusalOf(Desktop));
      // Compose joins the per-screen pictures into one file. Its path is then set with the spanned
      // options, whatever mode each picture asked for.
      const TResult<std::string> made = Compose(pictures);
      if (!made)
        return TFailure(made.Message());
      return ApplyWith(made.Value(), GSettingsSpanned) ? TResult<void>() : TResult<void>(TFailure(RefusalOf(Desktop)));
    } catch (...) {
      return TFailure(RefusalOf(Desktop));
    }
  }

private:
  // This is the single-picture path of TToolBackend, where the mode picks the picture-options
  // value.
  bool Apply(const std::string& path, TWallpaperMode mode, const TDesktopSession&) override {
    return ApplyWith(path, GSettingsOptionsOf(mode));
  }

  bool ApplyWith(const std::string& path, const char* options) {
    const TGSettingsKeys keys = GSettingsKeysOf(Desktop);
    const auto commands = GSettingsCommands(Desktop, path, options);
    // An empty command list means nothing could be set, so it counts as a refusal.
    if (commands.empty())
      return false;
    for (const auto& command : commands) {
      // command[3] is compared with the optional key. A failed write of that key is let pass,
      // because the key may not exist on this system.
      const bool optional = keys.OptionalKey && command[3] == keys.OptionalKey;
      if (!Tools().Run(command).Succeeded() && !optional)
        return false;
    }
    // Values are read back in order: the options, then each required key with the value
    // GSettingsValueOf builds from the path, then the optional key.
    if (!ReadsBack(keys.Schema, GSettingsOptionsKey, options, false))
      return false;
    const std::string value = GSettingsValueOf(keys, path);
    for (const char* key : keys.Keys)
      if (!ReadsBack(keys.Schema, key, value, false))
        return false;
    return !keys.OptionalKey || ReadsBack(keys.Schema, keys.OptionalKey, value, true);
  }

  // A key that `mayBeAbsent` may not exist at all (gsettings then fails); one that exists must
  // hold `expected`.
  bool ReadsBack(const char* schema, const char* key, const std::string& expected, bool mayBeAbsent) {
    const TProgramRun run = Tools().Run(GSettingsGetCommand(schema, key));
    // A failed read passes only for a key that may be absent, and only if the tool started and
    // exited on its own. A tool that could not start or was killed fails even then.
    if (!run.Succeeded())
      return mayBeAbsent && run.Started && run.Exited;
    // The parsed value is compared, not the raw output.
    const std::optional<std::string> value = ParseGVariantText(run.Output);
    return value && *value == expected;
  }

  // Desktop selects the keys, commands and refusal text. An empty ScreenList or Compose turns off
  // per-screen showing.
  TGSettingsDesktop Desktop;
  std::function<std::vector<TScreen>(const TDesktopSession&)> ScreenList;
  TScreenComposer Compose;
};

} // namespace

std::unique_ptr<IDesktopBackend> MakeGSettingsBackend(TGSettingsDesktop desktop,
                                                      std::shared_ptr<IProgramRunner> runner,
                                                      std::function<std::vector<TScreen>(const TDesktopSession&)> screens,
                                                      TScreenComposer compose) {
  return std::make_unique<TGSettingsBackend>(desktop, std::move(runner), std::move(screens), std::move(compose));
}

} // namespace valtura
