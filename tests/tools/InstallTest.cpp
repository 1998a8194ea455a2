// `cmake --install` registers the program and its components in the machine layer of the registry:
// a user who never registered anything opens and builds documents with the installed program, and
// a staged install (DESTDIR) names the files where they will finally live.
#include "tools/Install.h"
#include "support/TempEnv.h"
#include "support/TempRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace bn::test
{
namespace
{

class Install : public RegistryTest
{
};

// Every file below `dir`, with its size, one a line.
std::string TreeOf(const std::string& dir)
{
    std::string listing;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        listing += it->path().string();
        if (it->is_regular_file()) listing += " " + std::to_string(it->file_size());
        listing += "\n";
    }
    return listing;
}

TEST_F(Install, AnInstalledProgramFindsItsComponentsForEveryUser)
{
    const std::string prefix = makeTempDir("install") + "/usr";
    const std::string home = getenv("HOME");
    const std::string homeBefore = TreeOf(home);
    const ProcessRun installed = install(prefix);
    ASSERT_EQ(0, installed.status) << installed.out << installed.err;
    EXPECT_EQ(TreeOf(home), homeBefore) << "the registration writes nothing into the installing user's home";
    const std::string folder = prefix + "/lib/brennic";
    // A user gets the programs, not the developers' demonstrations.
    for (const std::string& name : filesIn(folder))
        EXPECT_EQ(name.find("demo"), std::string::npos) << name;
    EXPECT_FALSE(fs::exists(folder + "/.registration"));
    const std::string hive = folder + "/registry/HKEY_LOCAL_MACHINE.reg";
    struct stat st {};
    ASSERT_EQ(0, stat(hive.c_str(), &st));
    EXPECT_EQ(0644u, st.st_mode & 0777) << "every user reads the machine layer";
    EXPECT_FALSE(fs::exists(folder + "/registry/HKEY_CURRENT_USER.reg"));
    const std::string text = readFile(hive);
    EXPECT_NE(text.find("\"" + folder + "/BNXmlAdapter.so\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"" + folder + "/Brennic\""), std::string::npos);
    for (const char* server : {"bnexcel", "bnword"})
        EXPECT_NE(text.find("\"" + folder + "/" + server + "\""), std::string::npos) << server;
    for (const char* progId : {"Excel.Application.8", "Excel.Application.11", "Word.Application.8"})
        EXPECT_NE(text.find(progId), std::string::npos) << progId;
    EXPECT_EQ(text.find("BNFake"), std::string::npos) << "test components are neither installed nor registered";

    // A user with an empty registry, running the installed programs: the machine layer is the one
    // of their installation.
    unsetenv("BN_MACHINE_REGISTRY_DIR");
    const std::string dir = makeTempDir("documents");
    std::ofstream(dir + "/map.json") << R"({"tasks": [{"name": "Everyone's topic"}]})";
    ProcessRun run = runProcess(folder + "/bndoc", {"build", dir + "/map.json", dir + "/map.bnp"});
    ASSERT_EQ(0, run.status) << run.err;
    run = runProcess(folder + "/bndoc", {"dump", dir + "/map.bnp"});
    ASSERT_EQ(0, run.status) << run.err;
    EXPECT_NE(run.out.find("Everyone's topic"), std::string::npos) << run.out;
    // Reading wrote nothing into the user's hives.
    EXPECT_FALSE(fs::exists(registry.hivePath("HKEY_LOCAL_MACHINE")));
}

TEST_F(Install, AStagedInstallNamesTheFinalPlaces)
{
    const std::string stage = makeTempDir("stage");
    const ProcessRun installed = install("/opt/brennic", stage);
    ASSERT_EQ(0, installed.status) << installed.out << installed.err;
    const std::string text = readFile(stage + "/opt/brennic/lib/brennic/registry/HKEY_LOCAL_MACHINE.reg");
    EXPECT_NE(text.find("\"/opt/brennic/lib/brennic/BNXmlAdapter.so\""), std::string::npos) << text;
    EXPECT_EQ(text.find(stage), std::string::npos) << text;
    // The menu entry too; the desktop databases are the target system's to refresh.
    const std::string entry = readFile(stage + "/opt/brennic/share/applications/brennic.desktop");
    EXPECT_NE(entry.find("\nExec=\"/opt/brennic/bin/brennic\" %F\n"), std::string::npos) << entry;
    EXPECT_FALSE(fs::exists(stage + "/opt/brennic/share/mime/mime.cache"));
}

} // namespace
} // namespace bn::test
