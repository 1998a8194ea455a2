// The topic panes in the main window: docked in their bars, installed for the model, the spelling
// and dictionary commands on the route, and gone cleanly with the frame.
#include "Brennic/WindowFixture.h"
#include "Brennic/app/CFramePanes.h"
#include "Brennic/app/CommandIds.h"
#include "Brennic/notes/CInkControl.h"
#include "Brennic/panes/CPrintPreviewDialog.h"
#include "Brennic/panes/CSpellCheckDialog.h"
#include "Brennic/panes/CTaskInfo.h"
#include "Brennic/panes/CTopicNotes.h"
#include "Brennic/panes/DictionaryList.h"
#include "platform/ui/DockBar.h"

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QFileInfo>
#include <QImage>
#include <QTimer>

#include <algorithm>

#include <gtest/gtest.h>

namespace
{

using bn::test::WindowTest;

TEST_F(WindowTest, ThePanesDockInTheirBarsAndServeTheModel)
{
    CMainFrame& frame = MakeFrame();
    auto* panes = new CFramePanes(frame, nullptr);
    QWidget* taskInfo = panes->TaskInfo();
    QWidget* notes = panes->Notes();
    EXPECT_EQ(frame.Bar(cmd::TaskInfoBar)->pane(), taskInfo);
    EXPECT_EQ(frame.Bar(cmd::NotesBar)->pane(), notes);
    EXPECT_EQ(&ModelHook<ITaskInfoDispatcher>::Get(), &panes->Dispatcher());
    // Nothing is shown: both panes are disabled and the notes covered.
    EXPECT_FALSE(panes->TaskInfo()->isEnabled());
    EXPECT_FALSE(panes->Notes()->isEnabled());
    EXPECT_EQ(panes->Notes()->TabStrip() != nullptr, g_pParams->TabletMode != 0);
    // The spelling commands want a topic; the dictionary command does not.
    EXPECT_FALSE(frame.Router().update(cmd::SpellAll).enabled);
    EXPECT_FALSE(frame.Router().update(cmd::SpellSelected).enabled);
    EXPECT_TRUE(frame.Router().update(cmd::Dictionaries).enabled);
}

// The frame fills its own background as it paints (Qt's fill of the window is off for it), before
// the main window draws the docks' separators on it: rendered without Qt's fill into a picture of
// another colour, nothing of that colour is left, and the separator beside the panes shows its grip.
TEST_F(WindowTest, TheFramePaintsItsBackgroundUnderTheDockSeparators)
{
    CMainFrame& frame = MakeProgramFrame();
    new CFramePanes(frame, nullptr);
    QApplication::processEvents();
    const QColor sentinel(0, 255, 0);
    QImage picture(frame.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(sentinel);
    frame.render(&picture, {}, {}, QWidget::DrawChildren);
    int left = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            left += picture.pixelColor(x, y) == sentinel ? 1 : 0;
    EXPECT_EQ(left, 0);
    // The separator lies between the central view and the dock area on its right.
    const QColor background = frame.palette().color(QPalette::Window);
    const int from = frame.centralWidget()->geometry().right() + 1;
    int to = frame.width();
    for (QDockWidget* bar : frame.findChildren<QDockWidget*>())
        if (!bar->visibleRegion().isEmpty() && bar->geometry().left() >= from)
            to = std::min(to, bar->geometry().left());
    ASSERT_LT(from, to);
    int grip = 0;
    for (int x = from; x < to; ++x)
        for (int y = frame.centralWidget()->geometry().top(); y <= frame.centralWidget()->geometry().bottom(); ++y)
            grip += picture.pixelColor(x, y) != background ? 1 : 0;
    EXPECT_GT(grip, 0);
}

// The dictionary command shows the dictionary dialog with the setting's dictionary; OK stores the
// chosen one (and writes the settings), Cancel keeps the setting.
TEST_F(WindowTest, TheDictionaryCommandStoresTheChosenDictionary)
{
    CMainFrame& frame = MakeFrame();
    new CFramePanes(frame, nullptr);
    const QStringList names = DictionaryNames();
    ASSERT_FALSE(names.isEmpty()) << "the program folder has no dictionary";
    g_pParams->Dictionary = u"none";
    const auto answer = [](const QString& choice, QString* shown) {
        QTimer::singleShot(0, [choice, shown] {
            auto* dialog = dynamic_cast<CSpellCheckDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            *shown = dialog->List()->currentText();
            if (choice.isEmpty()) return dialog->reject();
            dialog->List()->setCurrentText(choice);
            dialog->accept();
        });
    };
    QString shown;
    answer(QString(), &shown);
    EXPECT_TRUE(frame.Router().execute(cmd::Dictionaries));
    EXPECT_EQ(g_pParams->Dictionary, u"none");

    answer(names.last(), &shown);
    EXPECT_TRUE(frame.Router().execute(cmd::Dictionaries));
    EXPECT_EQ(g_pParams->Dictionary, names.last().toStdU16String());
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(CParams::FilePath().string())));

    answer(QString(), &shown);
    frame.Router().execute(cmd::Dictionaries);
    EXPECT_EQ(shown, names.last()) << "the dialog starts at the stored dictionary";
}

// The print button of the note's ink tool bar shows the print preview of the note's drawing.
TEST_F(WindowTest, TheNotesInkToolBarsPrintButtonShowsThePrintPreview)
{
    g_pParams->TabletMode = 1;
    CMainFrame& frame = MakeProgramFrame();
    auto* panes = new CFramePanes(frame, nullptr);
    CInkControl* ink = panes->Notes()->InkControl();
    ASSERT_NE(ink, nullptr);
    bool previewed = false;
    QTimer::singleShot(0, [&] {
        auto* preview = dynamic_cast<CPrintPreviewDialog*>(QApplication::activeModalWidget());
        previewed = preview != nullptr;
        if (QApplication::activeModalWidget()) QApplication::activeModalWidget()->close();
    });
    EXPECT_TRUE(ink->onCommand(CInkControl::CmdPrintImage));
    EXPECT_TRUE(previewed);
}

TEST_F(WindowTest, ThePanesLeaveWithTheFrame)
{
    auto* panes = new CFramePanes(MakeFrame(), nullptr);
    ITaskInfoDispatcher* installed = &panes->Dispatcher();
    this->frame.reset();
    // The model's default answers again.
    EXPECT_NE(&ModelHook<ITaskInfoDispatcher>::Get(), installed);
    ModelHook<ITaskInfoDispatcher>::Get().SetTask(nullptr, 0);
}

} // namespace
