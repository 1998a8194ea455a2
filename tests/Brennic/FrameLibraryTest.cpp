// The template bar and the picture library in the main window: held by their docking bars, a
// template inserted by double click or dragged onto a row of the program's topic tree, pictures
// routed to the notes pane's text or drawing; and the same wiring in the program's own window,
// where a template goes into the map through the file commands.
#include "Brennic/app/CBrennic_CApp.h"
#include "Brennic/app/CBrennic_CView.h"
#include "Brennic/app/CFramePanes.h"
#include "Brennic/app/CMainFrameLibrary.h"
#include "Brennic/app/CommandIds.h"
#include "Brennic/core/CApplication.h"
#include "Brennic/core/CTask.h"
#include "Brennic/core/CTaskTree.h"
#include "common/RegistrySwitch.h"
#include "Brennic/notes/CInkControl.h"
#include "Brennic/panes/CImageListCtrl.h"
#include "Brennic/panes/CNotesImageDialog.h"
#include "Brennic/panes/CProjectsListBox.h"
#include "Brennic/panes/CTemplateBar.h"
#include "Brennic/panes/CTemplateTreeCtrl.h"
#include "Brennic/panes/CTopicNotes.h"
#include "Brennic/treeview/CTreeExtendedCtrl.h"
#include "WindowFixture.h"
#include "platform/com/ComBstr.h"
#include "platform/ui/DockBar.h"
#include "support/Processes.h"
#include "support/TempEnv.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace bn::test
{
namespace
{

void WriteFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

void WritePicture(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(path));
}

class FrameLibrary : public WindowTest
{
  protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        base = QString::fromStdString(makeTempDir("library"));
        WriteFile(base + "/Templates/plan.bn", "<project name=\"Plan\"/>");
        images = base + "/Images";
        WritePicture(images + "/dot.png");
    }
    CMainFrame& MakeProgramFrame()
    {
        frame = std::make_unique<CMainFrame>();
        EXPECT_TRUE(frame->OnCreate(true));
        frame->resize(1100, 750);
        frame->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        return *frame;
    }
    CTreeExtendedCtrl& Tree() const { return *frame->GetView()->GetTreeExtendedCtrl(); }
    QWidget* Viewport() const { return static_cast<QAbstractScrollArea*>(Tree().Window())->viewport(); }
    CTask* Add(const char16_t* caption)
    {
        bn::com::CComPtr<ITask> task;
        EXPECT_EQ(S_OK, Tree().GetTaskTree()->AddTask(0, -1, bn::com::CComBSTR(caption), &task));
        return static_cast<CTask*>(task.p);
    }
    // Drags the list's first template from its row to the global point `to`, as the mouse would.
    static void DragFirstTemplate(CProjectsListBox* list, const QPoint& to)
    {
        QWidget* port = list->viewport();
        const QPoint first = list->visualItemRect(list->item(0)).center();
        QTest::mousePress(port, Qt::LeftButton, {}, first);
        QTest::mouseMove(port, first + QPoint(1, 0));
        const QPoint local = port->mapFromGlobal(to);
        QMouseEvent move(QEvent::MouseMove, local, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(port, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, local, to, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(port, &release);
    }

    QString base, images;
};

TEST_F(FrameLibrary, TemplatesGoInByDoubleClickOrUnderTheTopicTheyAreDroppedOn)
{
    CMainFrame& f = MakeProgramFrame();
    auto* panes = new CFramePanes(f, nullptr);
    QStringList inserted;
    auto* library = new CMainFrameLibrary(f, *panes, [&](const QString& path) { inserted << path; }, base, images);
    QWidget* templates = library->TemplateBar();
    QWidget* pictures = library->PictureLibrary();
    EXPECT_EQ(f.Bar(cmd::TemplateBar)->pane(), templates);
    EXPECT_EQ(f.Bar(cmd::PictureBar)->pane(), pictures);

    Add(u"First");
    CTask* second = Add(u"Second");
    Tree().RefreshTree();
    f.Bar(cmd::TemplateBar)->raise();
    CTemplateBar* bar = library->TemplateBar();
    bar->Tree()->setCurrentItem(bar->Tree()->topLevelItem(0));
    CProjectsListBox* list = bar->List();
    ASSERT_EQ(list->count(), 1);
    QTest::qWait(0);
    ASSERT_TRUE(list->viewport()->isVisible());

    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(inserted, QStringList{base + "/Templates/plan.bn"});

    // Dropped on the second row: that topic alone is selected and current, then the template goes in.
    const tagRECT& row = second->GetLayout().rowRect;
    const QPoint onSecond = Viewport()->mapToGlobal(QPoint(60, int((row.top + row.bottom) / 2 - Tree().ScrollY())));
    DragFirstTemplate(list, onSecond);
    EXPECT_EQ(inserted.size(), 2);
    EXPECT_EQ(Tree().GetCurrentTask(), second);
    EXPECT_EQ(Tree().SelectedRows(), std::vector<LONG>{1});

    // Anywhere else nothing goes in.
    DragFirstTemplate(list, f.mapToGlobal(QPoint(5, 5)));
    EXPECT_EQ(inserted.size(), 2);
    EXPECT_FALSE(library->IsTopicTree(list));
}

TEST_F(FrameLibrary, PicturesGoToTheNotesTextOrTheNotesDrawing)
{
    CMainFrame& f = MakeProgramFrame();
    auto* panes = new CFramePanes(f, nullptr);
    auto* library = new CMainFrameLibrary(f, *panes, {}, base, images);
    CImageListCtrl* pictures = library->PictureLibrary()->List();
    ASSERT_EQ(pictures->Paths(), QStringList{images + "/dot.png"});

    QWidget* text = panes->Dispatcher().GetRtfEditorWindow();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(library->TargetOf(text), IPictureDropSite::Target::NotesText);
    for (QWidget* child : text->findChildren<QWidget*>())
        EXPECT_EQ(library->TargetOf(child), IPictureDropSite::Target::NotesText);
    EXPECT_EQ(library->TargetOf(Viewport()), IPictureDropSite::Target::None);
    EXPECT_EQ(library->TargetOf(pictures), IPictureDropSite::Target::None);

    // Dragged from the list onto the notes text of the shown topic, the picture goes into its notes.
    CTask* topic = Add(u"Topic");
    Tree().RefreshTree();
    Tree().SelectTask(topic, false);
    f.Bar(cmd::NotesBar)->raise();
    QTest::qWait(0);
    ASSERT_TRUE(text->isVisible());
    const QPoint onText = text->mapToGlobal(text->rect().center());
    ASSERT_EQ(library->TargetOf(QApplication::widgetAt(onText)), IPictureDropSite::Target::NotesText);
    EXPECT_TRUE(pictures->DropPictureAt(0, onText));
    EXPECT_TRUE(panes->Notes()->GetRtfText().contains(QStringLiteral("\\pict")));

    // Ink controls, the notes pane's or a caption's, take pictures into the notes pane's drawing,
    // which exists only in tablet mode.
    CInkControl caption(nullptr);
    EXPECT_EQ(library->TargetOf(&caption), IPictureDropSite::Target::Ink);
    QImage picture(4, 4, QImage::Format_ARGB32);
    EXPECT_EQ(library->DropPicture(QPoint(1, 1), picture, false), panes->Notes()->InkControl() != nullptr);
}

// The program's own window: the bars are filled from the user's copies of the shipped folders and a
// template chosen in the bar goes into the map through the file commands and the native adapter.
TEST_F(FrameLibrary, TheProgramsWindowInsertsATemplateFromTheBarThroughTheFileCommands)
{
    ASSERT_EQ(ERROR_SUCCESS, WriteRegistrySwitch(kBrennicSettingsKey, u"DontShowStartScreen", true));
    createDiscoveryKeys();
    const ProcessRun registered = runProgram("bnregsvr", {binDir() + "/BNXmlAdapter.so"});
    ASSERT_EQ(registered.status, 0) << registered.err;
    delete g_pTranslator; // the program's object starts without one, as at the program's start
    CBrennic_CApp theApp;
    ASSERT_EQ(S_OK, theApp.CreateMainWindow(nullptr, false));
    CMainFrame* window = theApp.GetMainFrame();
    window->BuildPanes(); // what the first paint does for the tabs behind the first one
    auto* bar = qobject_cast<CTemplateBar*>(window->Bar(cmd::TemplateBar)->pane());
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(qobject_cast<CNotesImageDialog*>(window->Bar(cmd::PictureBar)->pane()), nullptr);
    // The shipped samples, copied for this user.
    const QString templates = bar->Tree()->GetLibraryRoot();
    EXPECT_TRUE(templates.startsWith(QString::fromStdString(getenv("XDG_DATA_HOME"))));
    ASSERT_TRUE(QFileInfo::exists(templates + "/Project.bnp"));

    bar->DropTemplate(templates + "/Project.bnp");
    CTreeExtendedCtrl* tree = window->GetView()->GetTreeExtendedCtrl();
    ASSERT_FALSE(tree->Rows().empty());
    bn::com::CComBSTR name;
    tree->Rows()[0]->get_Name(&name);
    EXPECT_EQ(name.toUtf8(), "Project");
    EXPECT_EQ(theApp.m_pApplication->GetDocName(), u"Default") << "an insert keeps the document";

    theApp.m_pApplication->SetModifiedFlag(false);
    theApp.OnAppExit();
    EXPECT_EQ(RunPostedQuit(), 0);
}

} // namespace
} // namespace bn::test
