// The program's main window with the XML adapter registered and the drawing layer's notes, for
// tests that build, save, open and browse maps as a user does: click rows, read the model, ask
// whether the map is modified.
#pragma once
#include "Brennic/app/CBrennic_CApp.h"
#include "Brennic/app/CBrennic_CView.h"
#include "Brennic/app/files/CFileCommands.h"
#include "Brennic/core/CApplication.h"
#include "Brennic/core/CTask.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/core/INoteDrawing.h"
#include "Brennic/core/ModelHook.h"
#include "Brennic/notes/CDrawDoc.h"
#include "Brennic/treeview/CTreeExtendedCtrl.h"
#include "WindowFixture.h"
#include "common/RegistrySwitch.h"
#include "support/Processes.h"
#include "support/TempEnv.h"

#include <QAbstractScrollArea>
#include <QWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace bn::test
{

class MapWindowTest : public WindowTest
{
  protected:
    // Shows the main window (no start screen, no autosave) in tablet mode or not.
    void StartProgram(bool tabletMode)
    {
        ASSERT_EQ(ERROR_SUCCESS, WriteRegistrySwitch(kBrennicSettingsKey, u"DontShowStartScreen", true));
        createDiscoveryKeys();
        const ProcessRun registered = runProgram("bnregsvr", {binDir() + "/BNXmlAdapter.so"});
        ASSERT_EQ(registered.status, 0) << registered.err;
        // Notes hold the drawing layer's documents, as in the program.
        previousDrawings = ModelHook<INoteDrawingFactory>::Install(nullptr);
        InstallDrawDocFactory();
        g_pParams->TabletMode = tabletMode ? 1 : 0;
        g_pParams->EnableAutosave = 0;
        ASSERT_EQ(S_OK, theApp.CreateMainWindow(nullptr, false));
        theApp.GetMainFrame()->resize(1000, 700);
        tree = theApp.GetMainFrame()->GetView()->GetTreeExtendedCtrl();
        ASSERT_NE(tree, nullptr);
        files = dynamic_cast<CFileCommands*>(theApp.GetMainFrame()->GetFileCommands());
        ASSERT_NE(files, nullptr);
    }
    void TearDown() override
    {
        if (theApp.GetMainFrame()) {
            messages.answer = bn::ui::MessageAnswer::No;
            theApp.OnAppExit();
            EXPECT_EQ(RunPostedQuit(), 0);
        }
        if (previousDrawings) ModelHook<INoteDrawingFactory>::Install(previousDrawings);
        WindowTest::TearDown();
    }
    CTask* Add(const char16_t* caption)
    {
        bn::com::CComPtr<ITask> task;
        EXPECT_EQ(S_OK, tree->GetTaskTree()->AddTask(0, -1, bn::com::CComBSTR(caption), &task));
        return static_cast<CTask*>(task.p);
    }
    CTask* Row(size_t index) const { return index < tree->Rows().size() ? tree->Rows()[index].p : nullptr; }
    void Click(CTask* task)
    {
        auto* area = static_cast<QAbstractScrollArea*>(tree->Window());
        const tagRECT& r = task->GetLayout().rowRect;
        QTest::mouseClick(area->viewport(), Qt::LeftButton, {},
                          QPoint(int(r.left + r.right) / 2, int((r.top + r.bottom) / 2 - tree->ScrollY())));
    }
    // A key pressed on the keyboard: through the window, so that the commands' shortcuts come
    // first and the focus widget gets what they leave. QTest leaves the modifiers it held in the
    // application's keyboard state; a last key without them lets them go.
    void KeyToWindow(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QWindow* window = theApp.GetMainFrame()->windowHandle();
        QTest::keyClick(window, key, modifiers);
        if (modifiers != Qt::NoModifier) QTest::keyRelease(window, Qt::Key_Shift, Qt::NoModifier);
    }
    bool Modified()
    {
        VARIANT_BOOL modified = VARIANT_FALSE;
        theApp.m_pApplication->IsModified(&modified);
        return modified != VARIANT_FALSE;
    }
    // Opens a map as a start with it on the command line does: no map was open before.
    void Open(const std::string& map)
    {
        files->OnFileNew();
        files->OpenDocument(bn::com::utf8ToUtf16(map));
        tree->RefreshTree();
    }

    CBrennic_CApp theApp;
    INoteDrawingFactory* previousDrawings = nullptr;
    CTreeExtendedCtrl* tree = nullptr;
    CFileCommands* files = nullptr;
};

} // namespace bn::test
