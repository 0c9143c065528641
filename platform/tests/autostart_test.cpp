/*
 * Checks the autostart entry from three sides: where it is placed, how it is created, kept and
 * deleted, and whether a desktop launcher can start what it describes. The tests point
 * XDG_CONFIG_HOME, and where needed HOME, at chosen folders through EnvVar, so the user's own
 * autostart folder is not used. The last test writes small shell scripts under awkward paths and
 * lets GLib launch them, comparing what they report with what was asked for.
 */
#include "platform/autostart.h"

#include "platform/spawn.h"
#include "tests/support/test_support.h"

#include <gio/gdesktopappinfo.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

using namespace kivo::platform;
using namespace kivo::test;
namespace fs = std::filesystem;

namespace {

// Sets or unsets a variable for one scope.
class EnvVar {
 public:
  EnvVar(const char* name, std::optional<std::string> value) : m_name(name) {
    // Copied at once, because the pointer from getenv may become invalid when the variable is
    // changed.
    if (const char* old = std::getenv(name)) m_old = old;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  ~EnvVar() {
    // A variable that was unset becomes unset again rather than empty. Nested objects for one
    // variable, as in FailuresAreSilent, unwind in reverse order and so end at the first value.
    if (m_old)
      ::setenv(m_name.c_str(), m_old->c_str(), 1);
    else
      ::unsetenv(m_name.c_str());
  }

 private:
  std::string m_name;
  std::optional<std::string> m_old;
};

// The keys of the [Desktop Entry] group as written.
std::map<std::string, std::string> EntryKeys(const std::string& text) {
  std::map<std::string, std::string> keys;
  // Starts after the group header line. In a text without a line break npos + 1 wraps to 0, and
  // the whole text is read.
  size_t pos = text.find('\n') + 1;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(pos, end - pos);
    const size_t eq = line.find('=');
    // Splits at the first "=", so a value may contain more of them: "Exec=a=b" gives the key Exec
    // with the value "a=b".
    if (eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 1);
    pos = end + 1;
  }
  return keys;
}

bool HaveValidator() {
  return std::system("command -v desktop-file-validate >/dev/null 2>&1") == 0;
}

// desktop-file-validate's complaints (empty when the entry is valid).
std::string Validate(const std::string& path) {
  const std::string out = path + ".validate";
  // The path stands in single quotes for the shell, so it must not contain an apostrophe itself.
  const int rc = std::system(("desktop-file-validate '" + path + "' >'" + out + "' 2>&1").c_str());
  std::string text = ReadFile(out);
  fs::remove(out);
  // Output counts as a complaint even when the exit status is 0, so warnings fail the test too.
  return rc == 0 && text.empty() ? std::string() : "exit " + std::to_string(rc) + ": " + text;
}

const char kEntryName[] = "Kivo日历时钟.desktop";

}  // namespace

TEST(Autostart, FolderFollowsXdgConfigHomeElseTheHomeFolder) {
  const struct {
    const char* name;
    std::optional<std::string> config;
    std::string folder;
  } rows[] = {
      {"absolute", "/x/cfg", "/x/cfg/autostart"},
      {"empty", "", "/home/someone/.config/autostart"},
      {"relative is ignored", "rel/cfg", "/home/someone/.config/autostart"},
      {"unset", std::nullopt, "/home/someone/.config/autostart"},
  };
  EnvVar home("HOME", "/home/someone");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Lives for one row, so each row starts from the surrounding environment.
    EnvVar config("XDG_CONFIG_HOME", row.config);
    EXPECT_EQ(AutostartFolder(), row.folder);
    EXPECT_EQ(AutorunEntryPath(), row.folder + "/" + kEntryName);
  }
}

TEST(Autostart, EntryIsCreatedForThisProgramKeptWhenThereAndDeletedWhenUnwanted) {
  TempDir config, work;
  ScopedCwd cwd(work.path());
  // The folder "deeper" does not exist yet, so switching autorun on has to create both it and the
  // autostart folder below it.
  EnvVar xdg("XDG_CONFIG_HOME", config / "deeper");
  const std::string entry = config / ("deeper/autostart/" + std::string(kEntryName));

  EXPECT_FALSE(AutorunExists());
  // Switching off what was never on must not leave an entry behind.
  SetAutorun(false);
  EXPECT_FALSE(FileExists(entry));

  SetAutorun(true);
  ASSERT_TRUE(AutorunExists());
  ASSERT_TRUE(FileExists(entry));
  struct stat st;
  ASSERT_EQ(::stat((config / "deeper/autostart").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u) << "new folders are the user's own";
  const std::string text = ReadFile(entry);
  EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u) << text;
  const auto keys = EntryKeys(text);
  EXPECT_EQ(keys.at("Type"), "Application");
  EXPECT_EQ(keys.at("Name"), "Kivo日历时钟");
  EXPECT_EQ(keys.at("Comment"), "Kivo日历时钟，集时钟日历显示，整点报时，定时提醒，主题更换于一体。");
  // The running program is the test binary itself. The expected text adds just the quotes, so this
  // holds as long as the binary's path has no characters that need escaping.
  EXPECT_EQ(keys.at("Exec"), "\"" + fs::read_symlink("/proc/self/exe").string() + "\"");
  EXPECT_EQ(keys.at("Path"), work.path());
  if (HaveValidator()) {
    EXPECT_EQ(Validate(entry), "");
  }

  // Already there: left as it is, wherever it points.
  WriteFile(entry, "[Desktop Entry]\nType=Application\nName=Mine\nExec=/elsewhere\n");
  SetAutorun(true);
  EXPECT_EQ(ReadFile(entry), "[Desktop Entry]\nType=Application\nName=Mine\nExec=/elsewhere\n");

  SetAutorun(false);
  EXPECT_FALSE(AutorunExists());
  EXPECT_FALSE(FileExists(entry));
}

TEST(Autostart, FailuresAreSilent) {
  TempDir dir;
  // With a plain file in the middle of the path, the folders below it cannot be created, whoever
  // runs the test.
  WriteFile(dir / "file", "a file where a folder would go");
  EnvVar xdg("XDG_CONFIG_HOME", dir / "file/config");
  SetAutorun(true);
  EXPECT_FALSE(AutorunExists());
  SetAutorun(false);

  // An entry that cannot be deleted stays, without complaint.
  fs::create_directories(dir / "ro/autostart");
  WriteFile(dir / ("ro/autostart/" + std::string(kEntryName)), "[Desktop Entry]\n");
  EnvVar xdg2("XDG_CONFIG_HOME", dir / "ro");
  // Deleting a file needs write permission on its folder, not on the file. Read and execute stay,
  // so the entry can still be found.
  fs::permissions(dir / "ro/autostart", fs::perms::owner_read | fs::perms::owner_exec);
  SetAutorun(false);
  // Root is not held back by these permissions, so the entry may really be deleted then.
  if (::geteuid() != 0) {
    EXPECT_TRUE(AutorunExists());
  }
}

// A desktop session starts the entry: the program and working folder arrive
// unchanged whatever characters their paths hold.
TEST(Autostart, SessionStartsTheProgramInTheWorkingFolderWhateverThePath) {
  const char* names[] = {
      "plain",         "with space",         "quote\"s and 'apos'", "dollar $HOME and `date`",
      "percent %f %%", "back\\slash\\\\two", "中文 路径",           "semi;colon&amp|pipe*?#~<>()",
      "tab\there",
  };
  TempDir dir;
  const std::string out = dir / "out";
  EnvVar outVar("KIVO_STANDIN_OUT", out);
  const bool validate = HaveValidator();
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const std::string folder = dir / name;
    // The working folder differs from the program's own folder, so a launcher that mixed up the
    // two would be noticed.
    fs::create_directories(folder + "/work " + name);
    const std::string program = folder + "/Kivo " + name;
    // The script writes its own path and working folder to a temporary name and renames it at the
    // end. The output file therefore appears complete, and waiting for its existence is enough.
    WriteFile(program,
              "#!/bin/sh\nprintf '%s\\n' \"$0\" > \"$KIVO_STANDIN_OUT.tmp\"\npwd -P >> "
              "\"$KIVO_STANDIN_OUT.tmp\"\nmv \"$KIVO_STANDIN_OUT.tmp\" \"$KIVO_STANDIN_OUT\"\n");
    fs::permissions(program, fs::perms::owner_all);
    const std::string entry = dir / "entry.desktop";
    WriteFile(entry, AutorunEntryText(program, folder + "/work " + name));
    // Comes before the skip below, so entries with a percent sign are still validated although
    // they are not launched.
    if (validate) {
      EXPECT_EQ(Validate(entry), "") << ReadFile(entry);
    }
    // GLib looks for the program before it turns "%%" into "%", so it cannot
    // start a program whose path holds a percent sign, however it is written.
    if (std::string(name).find('%') != std::string::npos) continue;

    // The output of the previous name would otherwise end the wait at once and be compared with
    // the wrong program.
    fs::remove(out);
    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(entry.c_str());
    ASSERT_NE(info, nullptr) << ReadFile(entry);
    GError* error = nullptr;
    const bool launched = g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &error);
    EXPECT_TRUE(launched) << (error ? error->message : "");
    if (error) g_error_free(error);
    g_object_unref(info);
    // The launch returns without waiting for the program to finish, so its output has to be
    // awaited.
    ASSERT_TRUE(WaitFor([&] { return FileExists(out); })) << ReadFile(entry);
    // "pwd -P" prints the path with symbolic links resolved, so the expected folder is made
    // canonical as well.
    EXPECT_EQ(ReadFile(out), program + "\n" + fs::canonical(folder + "/work " + name).string() + "\n");
  }
}
