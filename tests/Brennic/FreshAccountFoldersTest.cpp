// On a new account even ~/.local and ~/.config are missing: every folder the program makes for
// itself, with the folders above it, is the user's alone (0700), as the base-directory rules ask of
// the folders a program must create. Folders that exist keep their modes.
#include "Brennic/app/FrameCascade.h"
#include "Brennic/core/CParams.h"
#include "Brennic/panes/LibraryFolders.h"
#include "common/AttachmentTempFolder.h"
#include "platform/spell/SpellEngine.h"
#include "platform/spell/UserWordFile.h"
#include "platform/win/Folders.h"
#include "support/EnvGuard.h"
#include "support/Processes.h"
#include "support/TempEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace bn::test
{

TEST(FreshAccount, EveryFolderTheProgramMakesIsTheUsersAlone)
{
    EnvGuard env;
    const fs::path home = makeTempDir("fresh-account");
    env.set("HOME", home);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "BN_REGISTRY_DIR"})
        env.unset(name);
    env.set("XDG_RUNTIME_DIR", home / "run");
    // Caches of the libraries the programs load (fonts) are made with modes of their own: elsewhere.
    env.set("XDG_CACHE_HOME", makeTempDir("fresh-account-cache"));
    env.set("BN_PROGRAM_DIR", binDir());
    // The documents folder exists, open to others as a desktop makes it: it stays so.
    const fs::path documents = home / "Documents";
    fs::create_directory(documents);
    ::chmod(documents.c_str(), 0755);
    env.set("XDG_DOCUMENTS_DIR", documents);

    // Registration writes the registry store; the cleaner makes the settings' folder.
    const ProcessRun registered = runProcess(binDir() + "/Brennic", {"-RegServer"});
    EXPECT_EQ(0, registered.status) << registered.err;
    const ProcessRun cleaned = runProcess(binDir() + "/BNCleaner", {});
    EXPECT_EQ(0, cleaned.status) << cleaned.err;
    // What the program makes as it is used: its settings and maps' folder, the template bar's and
    // the picture library's copies, learned words, attachments opened for viewing, its log, and
    // its frames' places.
    CParams params;
    params.Load();
    params.Save();
    EXPECT_FALSE(UserLibraryFolder(QStringLiteral("Templates")).isEmpty());
    EXPECT_FALSE(UserLibraryFolder(QStringLiteral("Images")).isEmpty());
    EXPECT_TRUE(bn::spell::UserWordFile(bn::spell::SpellEngine::userWordFile(QStringLiteral("English")))
                    .append(QStringLiteral("Brennic")));
    EXPECT_TRUE(fs::is_directory(GetAttachmentTempFolder()));
    EXPECT_TRUE(fs::is_directory(bn::win::logFilePath().parent_path()));
    EXPECT_FALSE(FrameCascade::Folder().empty());

    const auto octal = [](unsigned mode) {
        return std::to_string(mode >> 6) + std::to_string((mode >> 3) & 7) + std::to_string(mode & 7);
    };
    std::vector<std::string> made;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(home)) {
        if (!entry.is_directory() || entry.is_symlink()) continue;
        made.push_back(fs::relative(entry.path(), home).string());
        struct stat st = {};
        ASSERT_EQ(0, stat(entry.path().c_str(), &st));
        EXPECT_EQ(octal(entry.path() == documents ? 0755u : 0700u), octal(st.st_mode & 0777)) << made.back();
    }
    for (const char* expected :
         {".config/brennic/registry", ".config/Brennic", ".local/share/brennic/Templates",
          ".local/share/brennic/Images", ".local/share/brennic/Dictionaries", ".local/share/Corvane/Brennic Pro/temp",
          ".local/state/brennic", "Documents/My Brennic Maps", "run/brennic/frames"})
        EXPECT_NE(std::find(made.begin(), made.end(), expected), made.end()) << expected;
}

} // namespace bn::test
