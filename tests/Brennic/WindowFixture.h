// The main window in the test process: the settings and the translator (with the shipped English
// language file, or none, so that keys show), an empty registry, scripted message boxes, and a main
// frame built as the program builds it. The program folder is the build's, where the language
// files, Urls.xml and the fake plug-ins lie.
#pragma once
#include "Brennic/app/CMainFrame.h"
#include "Brennic/core/CParams.h"
#include "Brennic/core/Globals.h"
#include "Brennic/core/LanguageTranslator.h"
#include "platform/ui/DockBar.h"
#include "platform/ui/MenuMnemonics.h"
#include "platform/ui/Prompts.h"
#include "support/FakePlugins.h"
#include "support/QtApp.h"
#include "support/ScriptedMessages.h"
#include "support/TempRegistry.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

namespace bn::test
{

// The exit command ends the message loop by posting its end. Runs the loop until then and answers
// its status (99: nothing ended it within five seconds). Leaving the posted end unprocessed would end
// the next modal loop of a later test at once; so would the five-second guard if it outlived the call
// (an exit ends every loop that runs), so it goes with the call.
inline int RunPostedQuit()
{
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(5000);
    return QCoreApplication::exec();
}

class WindowTest : public RegistryTest
{
  protected:
    void SetUp() override
    {
        qtApp();
        setenv("BN_PROGRAM_DIR", binDir().c_str(), 1);
        startFakeLog();
        previousMessages = bn::ui::installMessageBoxes(&messages);
        g_pParams = new CParams();
        auto* translator = new LanguageTranslator(); // becomes g_pTranslator
        if (english) translator->LoadLanguage(u"English");
    }
    void TearDown() override
    {
        frame.reset();
        delete g_pParams;
        g_pParams = nullptr;
        delete g_pTranslator;
        bn::ui::installMessageBoxes(previousMessages);
        unsetenv("BN_PROGRAM_DIR");
    }
    CMainFrame& MakeFrame()
    {
        frame = std::make_unique<CMainFrame>();
        EXPECT_TRUE(frame->OnCreate());
        return *frame;
    }
    // The program's frame with its own topic tree control, shown.
    CMainFrame& MakeProgramFrame()
    {
        frame = std::make_unique<CMainFrame>();
        EXPECT_TRUE(frame->OnCreate(true));
        frame->resize(1000, 700);
        frame->show();
        return *frame;
    }
    // Brings the bar's tab to the front of its group, as a click on it does.
    bool ChooseTab(unsigned bar)
    {
        const QString title = frame->Bar(bar)->windowTitle();
        for (QTabBar* tabs : frame->findChildren<QTabBar*>())
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isVisible() && tabs->tabText(i) == title) {
                    tabs->setCurrentIndex(i);
                    return true;
                }
        return false;
    }
    QMenu* TopMenu(int position) const
    {
        const QList<QAction*> items = frame->menuBar()->actions();
        return position < items.size() ? items[position]->menu() : nullptr;
    }
    static QStringList Texts(const QList<QAction*>& items)
    {
        QStringList texts;
        for (QAction* item : items)
            texts << (item->isSeparator() ? QStringLiteral("-") : bn::ui::withoutMnemonic(item->text()));
        return texts;
    }

    bool english = true;
    ScriptedMessages messages;
    bn::ui::MessageBoxes* previousMessages = nullptr;
    std::unique_ptr<CMainFrame> frame;
};

} // namespace bn::test
