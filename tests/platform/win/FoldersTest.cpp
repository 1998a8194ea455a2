/*
 * Checks where the per-user folders come from: XDG variables, then user-dirs.dirs, then HOME. Each
 * test changes the environment through EnvGuard and points it at folders made by makeTempDir. The
 * runtime, state and new-account tests also check the folders the functions create, including
 * their modes and owner. plainFileName cases show how any path or name is cut down to one safe
 * file name.
 */
#include "platform/win/Folders.h"
#include "support/EnvGuard.h"
#include "support/TempEnv.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace bn::win;

TEST(Folders, XdgVariablesOrTheirDefaults)
{
    EnvGuard env;
    env.set("HOME", "/h");
    // Each row names a variable, the folder function it controls and that function's result under
    // HOME=/h when the variable is unusable.
    const struct { const char* var; fs::path (*folder)(); const char* fallback; } cases[] = {
        {"XDG_CONFIG_HOME", appDataFolder, "/h/.config"},
        {"XDG_DATA_HOME", localAppDataFolder, "/h/.local/share"},
        {"XDG_STATE_HOME", stateFolder, "/h/.local/state"},
    };
    for (const auto& c : cases) {
        env.set(c.var, "/x/y");
        EXPECT_EQ(c.folder(), fs::path("/x/y")) << c.var;
        env.unset(c.var);
        EXPECT_EQ(c.folder(), fs::path(c.fallback)) << c.var;
        // An empty value counts as unset.
        env.set(c.var, "");
        EXPECT_EQ(c.folder(), fs::path(c.fallback)) << c.var;
        env.set(c.var, "relative/path");  // not absolute: ignored
        EXPECT_EQ(c.folder(), fs::path(c.fallback)) << c.var;
    }
}

TEST(Folders, DocumentsFromVariableThenUserDirsThenHome)
{
    EnvGuard env;
    const fs::path home = bn::test::makeTempDir("home");
    env.set("HOME", home);
    // With the config folder inside the temporary home, user-dirs.dirs is read from there only.
    env.set("XDG_CONFIG_HOME", home / ".config");
    fs::create_directories(home / ".config");
    // The variable wins over anything the file says.
    env.set("XDG_DOCUMENTS_DIR", "/docs/here");
    EXPECT_EQ(documentsFolder(), fs::path("/docs/here"));

    env.unset("XDG_DOCUMENTS_DIR");
    EXPECT_EQ(documentsFolder(), home);  // no user-dirs.dirs

    // "$HOME/" at the start is replaced by the home folder, and leading blanks are allowed.
    // Backslash-escaped quotes come back as plain quotes. A value that is only "$HOME/", a
    // relative value and a commented line all fall back to home.
    const struct { const char* line; fs::path expected; } cases[] = {
        {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"", home / "Dokumente"},
        {"  XDG_DOCUMENTS_DIR=\"/srv/docs\"", "/srv/docs"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"", home / "My \"Docs\""},
        {"XDG_DOCUMENTS_DIR=\"$HOME/\"", home},          // switched off
        {"XDG_DOCUMENTS_DIR=\"relative\"", home},        // neither $HOME nor absolute
        {"# XDG_DOCUMENTS_DIR=\"/commented\"", home},
    };
    for (const auto& c : cases) {
        // The file is rewritten for each case. The desktop line before it makes the parser pick
        // the documents line out from others.
        std::ofstream(home / ".config/user-dirs.dirs") << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n" << c.line << "\n";
        EXPECT_EQ(documentsFolder(), c.expected) << c.line;
    }
}

TEST(Folders, ProgramFolder)
{
    EnvGuard env;
    env.unset("BN_PROGRAM_DIR");
    // Without the variable, the folder holding the running executable is used.
    EXPECT_EQ(programFolder(), fs::read_symlink("/proc/self/exe").parent_path());
    env.set("BN_PROGRAM_DIR", "/opt/brennic");
    EXPECT_EQ(programFolder(), fs::path("/opt/brennic"));
}

TEST(Folders, RuntimeFolderIsPrivate)
{
    EnvGuard env;
    const fs::path run = bn::test::makeTempDir("run");
    env.set("XDG_RUNTIME_DIR", run);
    EXPECT_EQ(runtimeFolder(), run / "brennic");
    struct stat st {};
    ASSERT_EQ(stat((run / "brennic").c_str(), &st), 0);
    // It is created private: mode 0700, owned by the effective user.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, geteuid());

    // Without the variable: a folder named after the uid in the temporary folder.
    const fs::path tmp = bn::test::makeTempDir("tmp");
    env.unset("XDG_RUNTIME_DIR");
    env.set("TMPDIR", tmp);
    // For example, uid 1000 gives "brennic-1000" under TMPDIR.
    const fs::path own = tmp / ("brennic-" + std::to_string(geteuid()));
    EXPECT_EQ(runtimeFolder(), own);
    EXPECT_TRUE(fs::is_directory(own));

    // Open to others, or a link planted in its place: refused.
    fs::permissions(own, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    EXPECT_EQ(runtimeFolder(), fs::path());
    fs::remove(own);
    fs::create_directory(tmp / "elsewhere");
    fs::permissions(tmp / "elsewhere", fs::perms::owner_all, fs::perm_options::replace);
    // A link is refused even when its target is private.
    fs::create_directory_symlink(tmp / "elsewhere", own);
    EXPECT_EQ(runtimeFolder(), fs::path());
    // A file in its place: refused too.
    fs::remove(own);
    std::ofstream(own) << "x";
    EXPECT_EQ(runtimeFolder(), fs::path());
}

// On a new account even the base folders may be missing: they are made with their parents, private.
TEST(Folders, MissingParentsAreMadePrivate)
{
    EnvGuard env;
    const fs::path home = bn::test::makeTempDir("new-account");
    // Every missing parent is made as well, each with mode 0700.
    EXPECT_TRUE(makeUserFolder(home / ".local/share/a"));
    for (const fs::path& made : {home / ".local", home / ".local/share", home / ".local/share/a"}) {
        struct stat st {};
        ASSERT_EQ(stat(made.c_str(), &st), 0) << made;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << made;
    }
    EXPECT_TRUE(makeUserFolder(home / ".local/share/a")) << "an existing folder is fine";
    std::ofstream(home / "file") << "x";
    // A file anywhere on the path makes it fail, whether as a parent or as the folder itself.
    EXPECT_FALSE(makeUserFolder(home / "file/below"));
    EXPECT_FALSE(makeUserFolder(home / "file"));

    // Missing parents of the runtime folder are made private too.
    env.set("XDG_RUNTIME_DIR", home / "run/user/1");
    EXPECT_EQ(runtimeFolder(), home / "run/user/1/brennic");
    struct stat st {};
    ASSERT_EQ(stat((home / "run/user/1").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(Folders, LogFileUnderStateFolder)
{
    EnvGuard env;
    const fs::path state = bn::test::makeTempDir("state");
    env.set("XDG_STATE_HOME", state);
    // Asking for the log path creates its folder.
    EXPECT_EQ(logFilePath(), state / "brennic" / "Brennic.log");
    EXPECT_TRUE(fs::is_directory(state / "brennic"));
}

TEST(Folders, PlainFileName)
{
    // Only the last part after "/" or "\" is kept and NUL bytes are dropped. ".", "..", empty or a
    // trailing separator gives "file". "/..\0" loses the NUL, leaves "..", and so gives "file".
    // "..hidden" is kept as it is.
    const struct { std::string in; std::string out; } cases[] = {
        {"../../etc/passwd", "passwd"},
        {"a/b\\c", "c"},
        {"..", "file"},
        {".", "file"},
        {"", "file"},
        {"dir/", "file"},
        {"C:\\Users\\x\\Report 2006.doc", "Report 2006.doc"},
        {"my file (1).txt", "my file (1).txt"},
        {std::string("ev\0il.txt", 9), "evil.txt"},
        {std::string("/..\0", 4), "file"},
        {"..hidden", "..hidden"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plainFileName(c.in), c.out) << c.in;
}
