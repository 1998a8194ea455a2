// BNCleaner as the user runs it: what it prints, its exit status and what is left in the
// application-data folder, for every state that folder can be in. It deletes the very file the
// settings object writes.
#include "Brennic/core/CParams.h"
#include "support/Processes.h"
#include "support/TempEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace bn::test
{
namespace
{

const std::string kBanner = "Clean Brennic Pro registry and parameter's files\n";
const std::string kNotDeleted = "Didn't delete the parameters file\n";
const std::string kNoFolder = "Can not get application folder\n";

// Points XDG_CONFIG_HOME at a fresh folder for one test and back afterwards.
class Cleaner : public ::testing::Test
{
  public:
    void SetUp() override
    {
        const char* previous = std::getenv("XDG_CONFIG_HOME");
        if (previous) saved = previous;
        Fresh();
    }
    // A new application-data folder, not made yet.
    void Fresh()
    {
        appData = fs::path(makeTempDir("appdata")) / "config";
        setenv("XDG_CONFIG_HOME", appData.c_str(), 1);
    }
    void TearDown() override { setenv("XDG_CONFIG_HOME", saved.c_str(), 1); }

    fs::path Folder() const { return appData / "Brennic"; }
    fs::path File() const { return Folder() / "Params.xml"; }
    void WriteFile() const
    {
        fs::create_directories(Folder());
        std::ofstream(File()) << "<Root xmlns=\"Parameters\"/>";
    }

    std::string saved;
    fs::path appData;
};

TEST_F(Cleaner, EachStateOfTheFolder)
{
    const struct {
        const char* what;
        std::function<void(Cleaner&)> prepare;
        std::vector<std::string> args;
        std::string out;
        bool fileAfter;
    } cases[] = {
        {"file present", [](Cleaner& c) { c.WriteFile(); }, {}, kBanner, false},
        {"arguments are ignored", [](Cleaner& c) { c.WriteFile(); }, {"-u", "/all", "x"}, kBanner, false},
        {"file missing", [](Cleaner& c) { fs::create_directories(c.Folder()); }, {}, kBanner + kNotDeleted, false},
        {"folder missing", [](Cleaner& c) { fs::create_directories(c.appData); }, {}, kBanner + kNotDeleted, false},
        {"no application-data folder yet", [](Cleaner&) {}, {}, kBanner + kNotDeleted, false},
        {"not deletable: a folder in the file's place",
         [](Cleaner& c) { fs::create_directories(c.File() / "inside"); },
         {},
         kBanner + kNotDeleted,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        c.prepare(*this);
        const ProcessRun run = runProgram("BNCleaner", c.args);
        EXPECT_EQ(0, run.status);
        EXPECT_EQ(c.out, run.out);
        EXPECT_EQ("", run.err);
        EXPECT_TRUE(fs::is_directory(Folder())) << "the folder is kept, or made when missing";
        EXPECT_EQ(c.fileAfter, fs::exists(File()));
    }
}

TEST_F(Cleaner, NoApplicationDataFolderIsFatal)
{
    fs::create_directories(appData.parent_path());
    std::ofstream(appData) << "a file where the folder should be";
    const ProcessRun run = runProgram("BNCleaner", {});
    EXPECT_EQ(1, run.status);
    EXPECT_EQ(kBanner + kNoFolder, run.out);
}

TEST_F(Cleaner, RemovesTheFileTheSettingsObjectWritesAndRunsTwice)
{
    CParams params;
    params.Language = u"Deutsch";
    params.Save();
    ASSERT_TRUE(fs::exists(CParams::FilePath()));
    EXPECT_EQ(File(), CParams::FilePath());

    const ProcessRun first = runProgram("BNCleaner", {});
    EXPECT_EQ(0, first.status);
    EXPECT_EQ(kBanner, first.out);
    EXPECT_FALSE(fs::exists(CParams::FilePath()));

    const ProcessRun second = runProgram("BNCleaner", {});
    EXPECT_EQ(0, second.status);
    EXPECT_EQ(kBanner + kNotDeleted, second.out);

    CParams fresh;
    fresh.Load();
    EXPECT_NE(u"Deutsch", fresh.Language) << "the program starts with its defaults";
}

} // namespace
} // namespace bn::test
