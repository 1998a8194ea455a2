// The office exports through the program's own export commands, with the office stand-ins as the
// program meets them: the files are named after the map, and on a desktop with nothing to show them
// the finished export says where each file is and that nothing can show it (no failure).
#include "Brennic/app/files/CFileCommands.h"
#include "MapWindowFixture.h"
#include "platform/ui/Prompts.h"
#include "support/SaveDialogAnswer.h"

#include <QDialog>

#include <filesystem>
#include <fstream>

namespace bn::test
{
namespace
{

namespace fs = std::filesystem;

class ExportWindow : public MapWindowTest
{
  protected:
    void SetUp() override
    {
        MapWindowTest::SetUp();
        for (const char* standIn : {"bnexcel", "bnword"}) {
            const ProcessRun registered = runProgram(standIn, {"-RegServer"});
            ASSERT_EQ(registered.status, 0) << registered.err;
        }
        StartProgram(false);
        dir = makeTempDir("exportwindow");
        documents = makeTempDir("documents");
        setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
        // The desktop has no program to show anything.
        const std::string noViewer = dir + "/no-viewer";
        std::ofstream(noViewer) << "#!/bin/sh\necho \"xdg-open: no method available\" >&2\nexit 3\n";
        fs::permissions(noViewer, fs::perms::owner_all);
        setenv("BN_SHELL_OPEN", noViewer.c_str(), 1);
        files->Parts().runDialog = [](QDialog& dialog) { return dialog.accept(), true; };
        previousDialogs = bn::ui::installFileDialogs(&saveAs);
    }
    void TearDown() override
    {
        bn::ui::installFileDialogs(previousDialogs);
        unsetenv("BN_SHELL_OPEN");
        unsetenv("XDG_DOCUMENTS_DIR");
        MapWindowTest::TearDown();
        killAndReapChildren();
    }

    std::string dir, documents;
    SaveDialogAnswer saveAs;
    bn::ui::FileDialogs* previousDialogs = nullptr;
};

TEST_F(ExportWindow, ExportsAreNamedAfterTheMapAndFinishedWhereNothingShowsThem)
{
    Add(u"Plan")->put_Categories(bn::com::CComBSTR(u"Alice"));
    tree->RefreshTree();
    saveAs.answer = QString::fromStdString(dir + "/plan.bnp");
    ASSERT_TRUE(files->OnFileSaveAs());

    messages.shown.clear();
    files->OnExportToExcel();
    files->OnExportToWord();
    const std::string workbook = documents + "/plan.xlsx", document = documents + "/plan.docx";
    EXPECT_TRUE(fs::exists(workbook)) << "named after the map";
    EXPECT_TRUE(fs::exists(document)) << "named after the map";
    ASSERT_EQ(messages.shown.size(), 2u);
    for (const auto& [shown, file] : {std::pair{messages.shown[0], workbook}, std::pair{messages.shown[1], document}}) {
        EXPECT_NE(shown.find("The export is finished."), std::string::npos) << shown;
        EXPECT_EQ(shown.find("did not finish"), std::string::npos) << shown;
        EXPECT_NE(shown.find("\"" + file + "\""), std::string::npos) << "where the file is: " << shown;
        EXPECT_NE(shown.find("\n\nNo program on this computer can show"), std::string::npos) << shown;
    }
}

} // namespace
} // namespace bn::test
