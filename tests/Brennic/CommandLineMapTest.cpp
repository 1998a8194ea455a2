// A map named on the command line is known as one chosen in the Open dialog is: by its full path,
// whatever folder the program was started in and however the path was written.
#include "Brennic/app/CommandLine.h"
#include "MapWindowFixture.h"
#include "support/FakePlugins.h"

#include <filesystem>
#include <fstream>

namespace bn::test
{
namespace
{

namespace fs = std::filesystem;

class CommandLineMap : public MapWindowTest
{
  protected:
    void TearDown() override
    {
        fs::current_path(m_startedIn);
        MapWindowTest::TearDown();
    }
    void OpenFromCommandLine(std::string path)
    {
        char program[] = "Brennic";
        char* argv[] = {program, path.data()};
        theApp.OpenCommandLineDocument(CommandLine::Parse(2, argv));
    }

  private:
    const fs::path m_startedIn = fs::current_path();
};

// The document's path (what automation reads and the add-ins are told, so the alarm list) and the
// recent files name the map by its full path.
TEST_F(CommandLineMap, ARelativePathIsKnownByItsFullPathFromTheStart)
{
    registerFakePlugin(FakeKind::AddIn, u"BNTest.X", "name=X;sinks=1");
    StartProgram(false);
    const fs::path folder = makeTempDir("started-in");
    fs::create_directory(folder / "maps");
    std::ofstream(folder / "map.json") << R"({"tasks": [{"name": "Plan"}]})";
    const ProcessRun built = runProgram("bndoc", {"build", (folder / "map.json").string(),
                                                  (folder / "maps/plan1.bnp").string()});
    ASSERT_EQ(built.status, 0) << built.err;
    fs::current_path(folder);
    const std::string full = (fs::current_path() / "maps" / "plan1.bnp").string();

    for (const char* named : {"maps/plan1.bnp", "./maps/../maps//plan1.bnp"}) {
        SCOPED_TRACE(named);
        startFakeLog();
        OpenFromCommandLine(named);
        EXPECT_EQ(bn::com::utf16ToUtf8(theApp.m_pApplication->GetDocPath()), full);
        EXPECT_EQ(bn::com::utf16ToUtf8(theApp.RecentFiles().Files().at(0)), full);
        const std::vector<std::string> opened = fakeLog({"X"});
        EXPECT_NE(std::find(opened.begin(), opened.end(), "X#0.OnFileOpen(" + full + ")"), opened.end())
            << ::testing::PrintToString(opened);
    }
}

} // namespace
} // namespace bn::test
