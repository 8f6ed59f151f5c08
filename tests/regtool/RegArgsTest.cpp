// The command line, as reg.exe reads it.

#include "regtool/RegArgs.h"
#include "store/StoreBackend.h"

#include <gtest/gtest.h>

namespace valtura::regtool {
namespace {

using TArgs = std::vector<std::string>;

// Puts each argument in brackets so that empty arguments and spaces show up in failure messages;
// for example {"add", "/t", ""} gives " [add] [/t] []".
std::string Show(const TArgs& args) {
  std::string text;
  for (const std::string& a : args)
    text += " [" + a + "]";
  return text;
}

// Each case must fail with exactly the given error. The cases cover repeated options, options that
// conflict (/v with /ve or /va), a /v or /t with no argument, unknown options such as /a, /ae, "/"
// and "-", extra positional arguments, and separators that are not a single character ("#x", ""
// and ",,"). For export, the first positional argument is the key: a file name in that place fails
// as a key name, while an option there fails as syntax.
TEST(RegArgsTest, RejectsWhatRegExeRejects) {
  const std::string key = "HKCU\\Software\\Test";
  struct TCase {
    TArgs Args;
    TArgError Error;
  };
  // Among the key cases, "HKCU\" with nothing after it and any doubled backslash are rejected. A
  // single closing backslash after a subkey, as in the next test, is accepted.
  const TCase cases[] = {
      {{}, TArgError::InvalidSyntax},
      {{"copy", key, key}, TArgError::InvalidSyntax},
      {{"query"}, TArgError::InvalidSyntax},
      {{"query", key, "/v"}, TArgError::InvalidSyntax},
      {{"query", key, "/v", "a", "/v", "b"}, TArgError::InvalidSyntax},
      {{"query", key, "/v", "a", "/ve"}, TArgError::InvalidSyntax},
      {{"query", key, "/s", "/S"}, TArgError::InvalidSyntax},
      {{"query", key, "/reg:32", "/reg:64"}, TArgError::InvalidSyntax},
      {{"query", key, "extra"}, TArgError::InvalidSyntax},
      {{"query", key, "/k"}, TArgError::InvalidSyntax}, // /k, /d, /c, /e belong to /f
      {{"query", key, "/t", "REG_FOO"}, TArgError::InvalidSyntax},
      {{"query", key, "/se", ",,"}, TArgError::InvalidSyntax},
      {{"query", key, "/", "x"}, TArgError::InvalidSyntax},
      {{"query", key, "/?"}, TArgError::InvalidSyntax},
      {{"add", key, "/v", "Wine", "/t", "REG_DWORD", "/d", "1", "/v", "Test", "/f"}, TArgError::InvalidSyntax},
      {{"add", key, "/f", "/f"}, TArgError::InvalidSyntax},
      {{"add", key, "/v", "Wine", "/ve"}, TArgError::InvalidSyntax},
      {{"add", key, "/d", "Test", "/f", "/v"}, TArgError::InvalidSyntax},
      {{"add", key, "/v", "a", "/a"}, TArgError::InvalidSyntax},
      {{"add", key, "/v", "a", "/ae"}, TArgError::InvalidSyntax},
      {{"add", key, "/v", "a", "-"}, TArgError::InvalidSyntax},
      {{"add", key, "/v", "a", "/t", "", "/f"}, TArgError::InvalidSyntax},
      {{"add", key, "/t", "REG_MULTI_SZ", "/s", "#x", "/d", "a#b"}, TArgError::InvalidSyntax},
      {{"add", key, "/t", "REG_MULTI_SZ", "/s", "", "/d", "a#b"}, TArgError::InvalidSyntax},
      {{"add", key, "/t", "REG_MULTI_SZ", "/f", "/s"}, TArgError::InvalidSyntax},
      {{"add", key, "/va"}, TArgError::InvalidSyntax},
      {{"delete", key, "/v", "Wine", "/va"}, TArgError::InvalidSyntax},
      {{"delete", key, "/ve", "/va"}, TArgError::InvalidSyntax},
      {{"delete", key, "/va", "/va"}, TArgError::InvalidSyntax},
      {{"delete", key, "/f", "/v"}, TArgError::InvalidSyntax},
      {{"export", key}, TArgError::InvalidSyntax},
      {{"export", key, "a.reg", "b.reg"}, TArgError::InvalidSyntax},
      {{"export", key, "a.reg", "/f"}, TArgError::InvalidSyntax},
      {{"import"}, TArgError::InvalidSyntax},
      {{"import", "a.reg", "b.reg"}, TArgError::InvalidSyntax},
      {{"import", "a.reg", "/reg:64", "/reg:64"}, TArgError::InvalidSyntax},
      // Keys outside the current user's root, and malformed ones.
      {{"query", "HKLM\\Software"}, TArgError::InvalidKeyName},
      {{"query", "HKEY_LOCAL_MACHINE"}, TArgError::InvalidKeyName},
      {{"query", "HKCUx\\Software"}, TArgError::InvalidKeyName},
      {{"query", "\\\\remote\\HKCU\\Software"}, TArgError::InvalidKeyName},
      {{"add", "\\HKCU\\Software\\x", "/f"}, TArgError::InvalidKeyName},
      {{"add", "HKCU\\", "/v", "x", "/f"}, TArgError::InvalidKeyName},
      {{"add", "HKEY_CURRENT_USER\\", "/v", "x", "/f"}, TArgError::InvalidKeyName},
      {{"add", "HKCU\\Software\\x\\\\", "/f"}, TArgError::InvalidKeyName},
      {{"add", "HKCU\\Software\\\\x", "/f"}, TArgError::InvalidKeyName},
      {{"export", "file.reg", key}, TArgError::InvalidKeyName},
      {{"export", "/y", key, "file.reg"}, TArgError::InvalidSyntax},
  };
  // Only the error is compared here; the parsed command is ignored.
  for (const TCase& c : cases)
    EXPECT_EQ(ParseArgs(c.Args).Error, c.Error) << Show(c.Args);
}

// Help is accepted as the only argument or right after the operation. Operation names and help
// switches are not case sensitive (QUERY, /H), and -? also counts. A help switch after a key is
// rejected in the previous test.
TEST(RegArgsTest, HelpIsAskedForAlone) {
  for (const TArgs& args : {TArgs{"/?"}, TArgs{"-h"}, TArgs{"--help"}, TArgs{"add", "/?"}, TArgs{"QUERY", "/H"},
                            TArgs{"import", "-?"}, TArgs{"export", "--help"}}) {
    const TParsedArgs parsed = ParseArgs(args);
    EXPECT_EQ(parsed.Error, TArgError::None) << Show(args);
    EXPECT_TRUE(parsed.Command.Help) << Show(args);
  }
}

TEST(RegArgsTest, OptionsInAnyCaseWithSlashOrDash) {
  // The name after -V is "-d", so the data comes from the later /D. The "§" given with -S is held
  // in Separator as a single UTF-16 unit, u'§'.
  const TParsedArgs parsed =
      ParseArgs({"Add", "hkey_current_user\\Software\\X\\", "-V", "-d", "/T", "reg_multi_sz", "-S", "§", "/D", "a§b", "-f"});
  ASSERT_EQ(parsed.Error, TArgError::None);
  const TRegCommand& cmd = parsed.Command;
  EXPECT_EQ(cmd.Operation, TOperation::Add);
  // Display spells the root in upper-case long form even though it was typed in lower case, and
  // the trailing "\" is dropped.
  EXPECT_EQ(cmd.Key.Display, "HKEY_CURRENT_USER\\Software\\X"); // as typed, without the closing "\"
  EXPECT_EQ(cmd.Key.Relative, "Software\\X");
  EXPECT_EQ(cmd.ValueName, "-d"); // the argument of /v is taken as it stands
  EXPECT_EQ(cmd.Kind, Kind::MultiSz);
  EXPECT_EQ(cmd.Separator, u'§');
  EXPECT_EQ(cmd.Data, "a§b");
  EXPECT_TRUE(cmd.Force);

  // HKCU alone names the root itself, so Relative is empty and Display is the long name. /ve
  // selects the default value: ValueName is set but empty, unlike a bare /v before another option,
  // which leaves it unset.
  const TParsedArgs root = ParseArgs({"query", "HKCU", "/ve", "/reg:64"});
  ASSERT_EQ(root.Error, TArgError::None);
  EXPECT_EQ(root.Command.Key.Display, "HKEY_CURRENT_USER");
  EXPECT_EQ(root.Command.Key.Relative, "");
  EXPECT_EQ(root.Command.ValueName, "");

  // A file name in its place may begin with "/", as every absolute path here does.
  const TParsedArgs exported = ParseArgs({"export", "HKCU\\Software", "/tmp/out.reg", "/Y"});
  ASSERT_EQ(exported.Error, TArgError::None);
  EXPECT_EQ(exported.Command.File, "/tmp/out.reg");
  EXPECT_TRUE(exported.Command.Force);
}

TEST(RegArgsTest, QuerySearchOptions) {
  const std::string key = "HKCU\\Software";
  // /f with no narrowing option searches key names, value names and data.
  const TRegCommand all = ParseArgs({"query", key, "/f", "x*"}).Command;
  EXPECT_EQ(all.Find, "x*");
  EXPECT_TRUE(all.FindKeys && all.FindValueNames && all.FindData);

  // /k limits the search to key names. /c makes it case sensitive, /e requires an exact match and
  // /s recurses into subkeys.
  const TRegCommand keys = ParseArgs({"query", key, "/f", "x", "/k", "/c", "/e", "/s"}).Command;
  EXPECT_TRUE(keys.FindKeys && !keys.FindValueNames && !keys.FindData);
  EXPECT_TRUE(keys.CaseSensitive && keys.Exact && keys.Recurse);

  // A /v followed by another option searches value names.
  const TParsedArgs names = ParseArgs({"query", key, "/v", "/f", "x"});
  ASSERT_EQ(names.Error, TArgError::None);
  EXPECT_FALSE(names.Command.ValueName);
  EXPECT_TRUE(names.Command.FindValueNames && !names.Command.FindKeys && !names.Command.FindData);

  // /t takes a comma-separated list, read case-insensitively and kept in the given order as kind
  // numbers. /z sets ShowKindNumbers, and /se sets the separator.
  const TRegCommand kinds = ParseArgs({"query", key, "/t", "REG_SZ,reg_dword", "/z", "/se", "#"}).Command;
  EXPECT_EQ(kinds.Kinds, (std::vector<std::uint32_t>{Kind::Sz, Kind::Dword}));
  EXPECT_TRUE(kinds.ShowKindNumbers);
  EXPECT_EQ(kinds.Separator, u'#');
}

} // namespace
} // namespace valtura::regtool
