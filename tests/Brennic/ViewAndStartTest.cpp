// The main view's title strip and columns, the window title, the start screen, the help addresses,
// the recent files and where a second program's window opens.
#include "Brennic/app/CBrennic_CApp.h"
#include "Brennic/app/CBrennic_CView.h"
#include "Brennic/app/CStartupDialog.h"
#include "Brennic/app/CUrlTable.h"
#include "Brennic/app/CommandIds.h"
#include "Brennic/app/FrameCascade.h"
#include "Brennic/app/IViewTreeControl.h"
#include "Brennic/core/CApplication.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/core/ITreeControl.h"
#include "Brennic/panes/CPrintPreviewDialog.h"
#include "Brennic/panes/CPrintingOptionsDialog.h"
#include "Brennic/treeview/CTreeExtendedCtrl.h"
#include "Brennic/treeview/TreeFonts.h"
#include "WindowFixture.h"
#include "platform/com/ComBstr.h"
#include "platform/ui/DockBar.h"
#include "platform/ui/MenuTable.h"
#include "platform/ui/ToolBarFocus.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <unistd.h>

namespace bn::test
{
namespace
{

namespace fs = std::filesystem;

// Colours of a gradient row, within a few steps of what it should be.
bool Near(const QColor& a, const QColor& b, int tolerance = 4)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

TEST_F(WindowTest, TheTitleStripShowsTheDocumentOnOneLineWhiteWithTheFocusGreyWithout)
{
    CMainFrame& f = MakeFrame();
    CBrennic_CView* view = f.GetView();
    EXPECT_EQ(view->TitleText(), QString()); // no automation object yet
    bn::com::CComPtr<CApplication> app;
    ASSERT_EQ(S_OK, bn::com::createObject(&app));
    view->SetApplication(app);
    EXPECT_EQ(view->TitleText(), QStringLiteral("Default"));
    bn::com::CComPtr<IDocumentProperties> properties;
    ASSERT_EQ(S_OK, app->get_Properties(&properties));
    properties->put_Name(bn::com::CComBSTR(u"Plan\r\nfor 2027"));
    EXPECT_EQ(view->TitleText(), QStringLiteral("Plan  for 2027"));
    // A name longer than the strip shows (a caption of megabytes) is cut.
    properties->put_Name(bn::com::CComBSTR(std::u16string(1500, u'x')));
    EXPECT_EQ(view->TitleText(), QString(1000, u'x') + QStringLiteral("..."));

    // The strip's pixels: its colours at the top and bottom, the text's colour by focus, and the
    // tree area below it white.
    const auto strip = [](bool focused) {
        QImage image(300, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        CBrennic_CView::PaintTitleStrip(painter, 300, QStringLiteral("MMMMMMMM"), focused);
        return image;
    };
    const QImage focused = strip(true), unfocused = strip(false);
    EXPECT_TRUE(Near(focused.pixelColor(295, 0), QColor(84, 120, 186)));
    EXPECT_TRUE(Near(focused.pixelColor(295, 24), QColor(36, 66, 128)));
    EXPECT_EQ(focused.pixelColor(295, 25), QColor(Qt::white));
    const auto count = [](const QImage& image, QColor colour) {
        int n = 0;
        for (int y = 0; y < 25; ++y)
            for (int x = 10; x < 200; ++x)
                n += image.pixelColor(x, y) == colour;
        return n;
    };
    EXPECT_GT(count(focused, QColor(255, 255, 255)), 20);
    EXPECT_EQ(count(unfocused, QColor(255, 255, 255)), 0);
    EXPECT_GT(count(unfocused, QColor(0xB4, 0xB4, 0xB4)), 20);

    f.resize(800, 600);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    const QImage shown = view->grab().toImage();
    EXPECT_TRUE(Near(shown.pixelColor(view->width() - 3, 0), QColor(84, 120, 186)));
    EXPECT_TRUE(Near(shown.pixelColor(view->width() - 3, 24), QColor(36, 66, 128)));
    EXPECT_EQ(shown.pixelColor(view->width() / 2, view->height() / 2), QColor(Qt::white));
    view->SetApplication(nullptr);
}

// A tree control that logs the columns it is given.
class ColumnsTree final : public ITreeControl
{
  public:
    ColumnsTree() { EXPECT_EQ(S_OK, bn::com::createObject(&taskTree)); }
    CTaskTree* GetTaskTree() override { return taskTree; }
    void RefreshCurrentTaskPanes() override {}
    void AddTreeColumn(std::u16string_view caption, LONG width, bool isTree, COLORREF colour,
                       IBNDrawColumnHandler* handler, DWORD*) override
    {
        columns.push_back(bn::com::utf16ToUtf8(caption) + "/" + std::to_string(width) + "/" + (isTree ? "tree" : "-") +
                          "/" + std::to_string(colour) + (handler ? "/handler" : ""));
    }
    void RemoveTreeColumn(DWORD) override {}
    void ShowTask(LONG) override {}
    void SetRedrawDisabled(bool) override {}
    void RefreshTree() override { ++refreshes; }
    void SetMMAttachmentMode(bool) override {}
    void SetMMAttachmentEvents(IMMAttachmentEvents*) override {}
    CTask* GetCurrentTask() override { return nullptr; }
    void ClearCurrentTask() override {}
    bool IsRedrawDisabled() override { return false; }
    bool IsEditorOpen() override { return false; }
    void SelectTask(CTask*, bool) override {}
    void PositionEditors() override {}
    void MeasureTabletCaption(CTask*) override {}
    void ReloadTabletCaption(CTask*) override {}
    void Invalidate() override {}
    void CommitEdits() override {}
    std::vector<std::string> columns;
    int refreshes = 0;
    bn::com::CComPtr<CTaskTree> taskTree;
};

TEST_F(WindowTest, ThePluggedInTreeControlGetsTheSevenColumnsAndFillsTheAreaUnderTheStrip)
{
    CMainFrame& f = MakeFrame();
    f.resize(800, 600);
    // Printing needs the map of a tree control.
    EXPECT_FALSE(f.Router().update(cmd::PrintPreview).enabled);
    EXPECT_FALSE(f.Router().execute(cmd::PrintPreviewSelected));
    ColumnsTree tree;
    QWidget* widget = new QWidget;
    f.GetView()->SetTreeControl(widget, &tree, nullptr, nullptr);
    // Each column keeps its width unless its caption would be cut short in the header font; then it widens
    // to show the caption whole.
    const std::vector<std::pair<std::string, int>> expected{
        {"Priority", 40}, {"Done", 40}, {"No.", 40}, {"Topics", 500}, {"Note", 40}, {"Link", 40}, {"Attachment", 40}};
    ASSERT_EQ(tree.columns.size(), expected.size());
    const QFontMetrics header(HeaderFont());
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto& [caption, least] = expected[i];
        const std::string& column = tree.columns[i];
        SCOPED_TRACE(column);
        const int width = std::stoi(column.substr(caption.size() + 1));
        EXPECT_EQ(column.substr(0, caption.size() + 1), caption + "/");
        EXPECT_EQ(column.substr(column.find('/', caption.size() + 1)),
                  i == 3 ? "/tree/16770790" : "/-/16775408");
        const int text = header.horizontalAdvance(QString::fromStdString(caption));
        EXPECT_GE(width, text + 10);
        EXPECT_EQ(width, text + 10 <= least ? least : text + 10);
    }
    EXPECT_EQ(tree.refreshes, 1);
    for (unsigned id : {cmd::PrintPreview, cmd::PrintPreviewSelected, cmd::PrintNoteDrawing})
        EXPECT_TRUE(f.Router().update(id).enabled) << id;
    EXPECT_EQ(widget->parentWidget(), f.GetView());
    EXPECT_EQ(widget->geometry(), QRect(0, 25, f.GetView()->width(), f.GetView()->height() - 25));
    // The model's event sink is attached to the control's task tree, and detached with it.
    ASSERT_NE(tree.taskTree->GetEventSink(), nullptr);
    tree.taskTree->GetEventSink()->OnRedraw();
    EXPECT_EQ(tree.refreshes, 2);
    f.GetView()->SetTreeControl(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(tree.taskTree->GetEventSink(), nullptr);
}

// Each print command opens the preview with its own choice of topics, text and notes; the map's
// preview comes only after the print options, and not when they are cancelled.
TEST_F(WindowTest, PrintCommandsOpenThePreviewWithTheirChoices)
{
    CMainFrame& f = MakeFrame();
    ColumnsTree tree;
    f.GetView()->SetTreeControl(new QWidget, &tree, nullptr, nullptr);
    struct Seen {
        std::string dialogs;
        bool selectedOnly = false, notes = false, text = false;
    };
    // Closes each modal dialog as it opens (the options with OK or Cancel) and logs the preview's choices.
    const auto run = [&](unsigned id, bool acceptOptions) {
        Seen seen;
        std::function<void()> close = [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* options = qobject_cast<CPrintingOptionsDialog*>(modal)) {
                seen.dialogs += "options,";
                if (!acceptOptions) {
                    options->reject();
                    return;
                }
                options->PrintSelected()->click(); // not offered: no current topic
                options->TopicText()->setChecked(false);
                options->accept();
                QTimer::singleShot(0, close); // runs inside the preview's loop
            } else if (auto* preview = qobject_cast<CPrintPreviewDialog*>(modal)) {
                seen.dialogs += "preview";
                seen.selectedOnly = preview->m_bSelectedOnly;
                seen.notes = preview->m_bPrintNotes;
                seen.text = preview->m_bPrintTopicText;
                preview->reject();
            }
        };
        QTimer::singleShot(0, close);
        EXPECT_TRUE(f.Router().execute(id)) << id;
        return seen;
    };
    Seen seen = run(cmd::PrintPreview, true);
    EXPECT_EQ(seen.dialogs, "options,preview");
    EXPECT_FALSE(seen.selectedOnly);
    EXPECT_TRUE(seen.notes);
    EXPECT_FALSE(seen.text);
    EXPECT_EQ(run(cmd::PrintPreview, false).dialogs, "options,");
    seen = run(cmd::PrintPreviewSelected, true);
    EXPECT_EQ(seen.dialogs, "preview");
    EXPECT_TRUE(seen.selectedOnly && seen.notes && seen.text);
    seen = run(cmd::PrintNoteDrawing, true);
    EXPECT_EQ(seen.dialogs, "preview");
    EXPECT_TRUE(seen.selectedOnly && seen.notes);
    EXPECT_FALSE(seen.text);
    f.GetView()->SetTreeControl(nullptr, nullptr, nullptr, nullptr);
}

class Title : public WindowTest
{
  protected:
    CBrennic_CApp theApp; // before the translator: its constructor clears g_pTranslator
};

TEST_F(Title, ProgramModeAndDocumentWithTwoBlanksBeforeTheDash)
{
    bn::com::CComPtr<CApplication> app;
    ASSERT_EQ(S_OK, bn::com::createObject(&app));
    theApp.m_pApplication = app;
    theApp.SetModeText(g_pTranslator->TranslateString(u"sStandAlone"));
    EXPECT_EQ(theApp.MainTitle(), QStringLiteral("Brennic Pro (Stand-alone)  - Default"));
    app->SetDocName(u"");
    EXPECT_EQ(theApp.MainTitle(), QStringLiteral("Brennic Pro (Stand-alone) "));
    g_pTranslator->LoadLanguageFile("/nonexistent");
    app->SetDocName(u"Plan");
    theApp.SetModeText(u"sSyncWithMM");
    EXPECT_EQ(theApp.MainTitle(), QStringLiteral("sBrennicPro (sSyncWithMM)  - Plan"));
    theApp.m_pApplication = nullptr;
}

TEST(StartScreen, ItemsLightUpInsideTheirBands)
{
    const struct {
        int x, y, item;
    } cases[] = {{100, 120, 1}, {100, 106, 1}, {100, 150, 1}, {100, 151, 0}, {100, 152, 0},
                 {100, 154, 2}, {100, 200, 2}, {100, 204, 3}, {100, 250, 3}, {100, 251, 0},
                 {24, 120, 0},  {25, 120, 1},  {385, 230, 3}, {386, 230, 0}, {100, 50, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CStartupDialog::ItemAt(c.x, c.y), c.item) << c.x << "," << c.y;
}

TEST_F(WindowTest, TheStartScreenEndsOnAClickOnALitItemOrEnterAndEscTakesNothing)
{
    {
        CStartupDialog screen;
        screen.show();
        QTest::mouseClick(&screen, Qt::LeftButton, {}, QPoint(100, 152)); // a gap: nothing happens
        EXPECT_TRUE(screen.isVisible());
        QTest::mouseMove(&screen, QPoint(100, 230));
        EXPECT_EQ(screen.m_nChoice, 3);
        screen.checkBox()->setChecked(true);
        QTest::mousePress(&screen, Qt::LeftButton, {}, QPoint(100, 230));
        QTest::mouseRelease(&screen, Qt::LeftButton, {}, QPoint(100, 230)); // no button left held
        EXPECT_EQ(screen.result(), QDialog::Accepted);
        EXPECT_EQ(screen.m_nChoice, 3);
        EXPECT_EQ(screen.m_bDontShowAgain, 1);
    }
    {
        CStartupDialog screen;
        screen.show();
        screen.checkBox()->setChecked(true);
        QTest::keyClick(&screen, Qt::Key_Return);
        EXPECT_EQ(screen.result(), QDialog::Accepted);
        EXPECT_EQ(screen.m_nChoice, 0);
        EXPECT_EQ(screen.m_bDontShowAgain, 1);
    }
    {
        CStartupDialog screen;
        screen.show();
        screen.checkBox()->setChecked(true);
        QTest::keyClick(&screen, Qt::Key_Escape);
        EXPECT_EQ(screen.result(), QDialog::Rejected);
        EXPECT_EQ(screen.m_bDontShowAgain, 0);
    }
}

TEST_F(WindowTest, TheStartScreensItemsAreReachedByArrowsTabAndTheirAccessKeys)
{
    {
        CStartupDialog screen;
        screen.show();
        screen.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
        EXPECT_EQ(screen.m_nChoice, 0) << "nothing lit before a key";
        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            int lit;
            bool checkBoxFocused;
        } steps[] = {{Qt::Key_Down, {}, 1, false},
                     {Qt::Key_Down, {}, 2, false},
                     {Qt::Key_Up, {}, 1, false},
                     {Qt::Key_End, {}, 3, false},
                     {Qt::Key_Home, {}, 1, false},
                     {Qt::Key_Tab, {}, 2, false},
                     {Qt::Key_Tab, {}, 3, false},
                     {Qt::Key_Tab, {}, 0, true},
                     {Qt::Key_Tab, {}, 1, false},
                     {Qt::Key_Backtab, Qt::ShiftModifier, 0, true},
                     {Qt::Key_Backtab, Qt::ShiftModifier, 3, false},
                     {Qt::Key_Left, {}, 2, false}};
        for (const auto& step : steps) {
            QTest::keyClick(QApplication::focusWidget(), step.key, step.modifiers);
            EXPECT_EQ(screen.m_nChoice, step.lit) << QKeySequence(step.key).toString().toStdString();
            EXPECT_EQ(screen.checkBox()->hasFocus(), step.checkBoxFocused);
        }
        QTest::keyClick(&screen, Qt::Key_Return); // the manual, lit by the keyboard
        EXPECT_EQ(screen.result(), QDialog::Accepted);
        EXPECT_EQ(screen.m_nChoice, 2);
    }
    // The items show their access keys, and a key takes its item at once.
    EXPECT_EQ(CStartupDialog::ItemText(1), QStringLiteral("&Quick start"));
    EXPECT_EQ(CStartupDialog::ItemText(2), QStringLiteral("&Manual"));
    for (const auto [key, item] : {std::pair{Qt::Key_Q, 1}, std::pair{Qt::Key_M, 2}}) {
        CStartupDialog screen;
        screen.show();
        QTest::keyClick(&screen, key, Qt::AltModifier);
        EXPECT_EQ(screen.result(), QDialog::Accepted);
        EXPECT_EQ(screen.m_nChoice, item);
    }
}

class Urls : public testing::Test
{
  protected:
    void SetUp() override
    {
        folder = makeTempDir("program");
        setenv("BN_PROGRAM_DIR", folder.c_str(), 1);
    }
    void TearDown() override { unsetenv("BN_PROGRAM_DIR"); }
    CUrlTable Load(const std::string& text)
    {
        std::ofstream(fs::path(folder) / "Urls.xml") << text;
        CUrlTable table;
        table.Load(u"Urls.xml");
        return table;
    }
    std::string folder;
};

TEST_F(Urls, TheKeysAreTheChildrenOfTheFirstNodeWithTheirFirstAttribute)
{
    CUrlTable table = Load("<Urls><BNHelpOnline Href='https://a/help' x='no'/><skip/>text<p:BNOnline u='https://old'/>"
                           "<BNOnline any='https://b/'/></Urls>");
    EXPECT_EQ(table.Lookup(u"BNHelpOnline"), u"https://a/help");
    EXPECT_EQ(table.Lookup(u"BNOnline"), u"https://b/"); // a later entry replaces an earlier one
    EXPECT_EQ(table.Lookup(u"skip"), u"");
    EXPECT_EQ(table.Lookup(u"missing"), u"");
    // A declaration or a comment first: the first node has no children, so nothing is found.
    EXPECT_EQ(Load("<?xml version='1.0'?><Urls><BNOnline u='https://b/'/></Urls>").Lookup(u"BNOnline"), u"");
    EXPECT_EQ(Load("<!-- c --><Urls><BNOnline u='https://b/'/></Urls>").Lookup(u"BNOnline"), u"");
    EXPECT_EQ(Load("<Urls><BNOnline").Lookup(u"BNOnline"), u"");
    fs::remove(fs::path(folder) / "Urls.xml");
    CUrlTable none;
    none.Load(u"Urls.xml");
    EXPECT_EQ(none.Lookup(u"BNOnline"), u"");
}

TEST_F(Urls, OnlyWebAndMailAddressesOpenAndTheyGoAsOneArgument)
{
    for (const char16_t* url : {u"http://x", u"https://x/a?b=c", u"HTTPS://X", u"mailto:someone@example.org"})
        EXPECT_TRUE(IsOpenableUrl(url)) << bn::com::utf16ToUtf8(url);
    for (const char16_t* url : {u"", u"http:", u"http://", u"file:///etc/passwd", u"javascript:alert(1)", u"ftp://x",
                                u"mailto:", u"/usr/bin/xterm", u"-e http://x"})
        EXPECT_FALSE(IsOpenableUrl(url)) << bn::com::utf16ToUtf8(url);
    EXPECT_FALSE(OpenUrl(u"https://x/\nline"));

    // The handler gets the address as its one argument, whatever it holds.
    const std::string out = folder + "/args";
    const std::string handler = folder + "/open";
    std::ofstream(handler) << "#!/bin/sh\necho \"$#:$1\" > '" << out << "'\n";
    fs::permissions(handler, fs::perms::owner_all);
    setenv("BN_SHELL_OPEN", handler.c_str(), 1);
    EXPECT_TRUE(OpenUrl(u"https://x/a b;touch pwned"));
    for (int i = 0; i < 100 && !fs::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::string line;
    std::getline(std::ifstream(out) >> std::ws, line);
    EXPECT_EQ(line, "1:https://x/a b;touch pwned");
    EXPECT_FALSE(OpenUrl(u""));
    unsetenv("BN_SHELL_OPEN");
}

TEST_F(WindowTest, RecentFilesKeepFourNewestFirstComparedExactlyAndLiveInTheRegistry)
{
    CRecentFileList files;
    for (const char16_t* path : {u"/a.bnp", u"/b.bnp", u"/c.bnp", u"/A.bnp", u"/d.bnp", u"/b.bnp"})
        files.Add(path);
    EXPECT_EQ(files.Files(), (std::vector<std::u16string>{u"/b.bnp", u"/d.bnp", u"/A.bnp", u"/c.bnp"}));
    EXPECT_TRUE(files.Save());
    CRecentFileList loaded;
    loaded.Load();
    EXPECT_EQ(loaded.Files(), files.Files());
    EXPECT_EQ(valueOf(HKEY_CURRENT_USER, u"Software\\Brennic Applications\\Brennic_C\\Recent File List", u"File1"),
              u"/b.bnp");

    // Picking an entry whose file is gone says so and drops it.
    LanguageTranslator* translator = g_pTranslator;
    CBrennic_CApp app; // clears g_pTranslator, as at the program's start
    g_pTranslator = translator;
    app.RecentFiles().Add(u"/no/such/file.bnp");
    app.OpenRecentFile(0);
    EXPECT_TRUE(app.RecentFiles().Files().empty());
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Brennic Pro: Cannot open \u201C/no/such/file.bnp\u201D.\n\n"
                                                       "The file does not exist."});
}

// A frame placed beside an earlier program's frame stays there when it is shown: the placement saved
// with the layout (or the maximised first start) does not put it back on top of the other.
TEST_F(WindowTest, APlacedFrameKeepsItsPlaceWhenItIsShown)
{
    CMainFrame& f = MakeFrame(); // no saved layout: it would start maximised
    const QRect placed(QPoint(120, 70), QSize(700, 500));
    f.PlaceFrame(placed);
    f.ActivateFrame();
    QTest::qWait(0);
    EXPECT_FALSE(f.isMaximized());
    EXPECT_EQ(f.geometry(), placed);
}

TEST(Cascade, ANewFrameOpensTwentyPixelsDownRightOfTheNewestRunningOne)
{
    EXPECT_EQ(FrameCascade::Cascade(QRect(QPoint(100, 50), QPoint(899, 699))),
              QRect(QPoint(120, 70), QPoint(899, 699)));
    EXPECT_EQ(FrameCascade::Cascade(QRect(QPoint(-32000, 50), QPoint(899, 699))), std::nullopt); // minimised

    const fs::path folder = FrameCascade::Folder();
    ASSERT_FALSE(folder.empty());
    for (const auto& entry : fs::directory_iterator(folder))
        fs::remove(entry.path());
    EXPECT_EQ(FrameCascade::EarlierFrame(), std::nullopt);
    // A record of a process that is gone is ignored and removed; one of a running process counts.
    std::ofstream(folder / "999999") << "10 10 500 500\n";
    std::ofstream(folder / std::to_string(getppid())) << "100 50 900 700\n";
    EXPECT_EQ(FrameCascade::EarlierFrame(), QRect(QPoint(100, 50), QPoint(899, 699)));
    EXPECT_FALSE(fs::exists(folder / "999999"));
    fs::remove(folder / std::to_string(getppid()));
}

} // namespace
} // namespace bn::test

namespace bn::test
{
namespace
{

// Runs `act` on the start screen once it shows: a start runs events of its own before the screen
// (the splash screen's), which a timer of no delay would meet instead. Gives up after five seconds,
// leaving no timer behind.
void WhenStartScreen(std::function<void(CStartupDialog*)> act)
{
    auto* poll = new QTimer;
    poll->setInterval(5);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, act, ticks] {
        auto* screen = dynamic_cast<CStartupDialog*>(QApplication::activeModalWidget());
        if (!screen && ++*ticks < 1000) return;
        poll->stop();
        poll->deleteLater();
        if (screen) act(screen);
    });
    poll->start();
}

// Answers the start screen when it shows: the mouse on `item`, the check box as `dontShow`.
void AnswerStartScreen(int item, bool dontShow)
{
    // The clicks themselves are another test's; here the screen is answered directly, so that no
    // mouse state is left behind for later tests.
    WhenStartScreen([item, dontShow](CStartupDialog* screen) {
        screen->checkBox()->setChecked(dontShow);
        screen->m_nChoice = item;
        static_cast<QDialog*>(screen)->accept(); // the screen's own accept, as a click ends it
    });
}

TEST_F(Title, TheStartScreenIsSwitchedOffOnlyWhereTheSettingCanBeStoredAndSaysSoOtherwise)
{
    AnswerStartScreen(3, true);
    theApp.ShowStartScreen(false, false);
    EXPECT_EQ(valueOf(HKEY_LOCAL_MACHINE, u"SOFTWARE\\BN\\Brennic\\Settings", u"DontShowStartScreen"), u"TRUE");
    theApp.ShowStartScreen(false, false); // not shown again: nothing waits here
    theApp.ShowStartScreen(false, true);  // nor for "QStart"

    // A registry that cannot be written (its folder would lie inside a file): the screen shows,
    // and switching it off says that it could not be stored.
    const std::string file = makeTempDir("blocked") + "/file";
    std::ofstream(file) << "x";
    registry.use(file + "/registry");
    AnswerStartScreen(3, true);
    theApp.ShowStartScreen(false, false);
    EXPECT_EQ(messages.shown,
              std::vector<std::string>{"Brennic Pro: The start screen cannot be switched off: the program's settings "
                                       "cannot be written."});
    registry.renew();
}

// After the start screen, whichever way it ended, the keyboard is in the topic tree.
TEST_F(Title, TheTreeHasTheKeyboardAfterTheStartScreen)
{
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Esc" : "a choice");
        if (escape)
            WhenStartScreen([](CStartupDialog* screen) { QTest::keyClick(screen, Qt::Key_Escape); });
        else
            AnswerStartScreen(3, false);
        ASSERT_EQ(S_OK, theApp.CreateMainWindow(nullptr, false));
        CMainFrame* frame = theApp.GetMainFrame();
        ASSERT_NE(frame, nullptr);
        QTest::qWait(0);
        EXPECT_EQ(QApplication::focusWidget(), frame->GetView()->TreeArea());
        messages.answer = bn::ui::MessageAnswer::No;
        theApp.OnAppExit();
        EXPECT_EQ(RunPostedQuit(), 0);
    }
}

// The splash shows and paints before the frame is made, and paints once: a paint while the window
// is shown is not repeated.
TEST_F(Title, TheSplashPaintsOnceBeforeTheFrameIsMade)
{
    struct SplashPaints final : QObject {
        explicit SplashPaints(CBrennic_CApp& app) : app(app) {}
        CBrennic_CApp& app;
        int paints = 0;
        bool frameAtFirstPaint = false;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("splash136")) {
                if (paints++ == 0) frameAtFirstPaint = app.GetMainFrame() != nullptr;
            }
            return false;
        }
    } splash(theApp);
    qApp->installEventFilter(&splash);
    AnswerStartScreen(3, false);
    ASSERT_EQ(S_OK, theApp.CreateMainWindow(nullptr, false));
    qApp->removeEventFilter(&splash);
    EXPECT_EQ(splash.paints, 1);
    EXPECT_FALSE(splash.frameAtFirstPaint);
    messages.answer = bn::ui::MessageAnswer::No;
    theApp.OnAppExit();
    EXPECT_EQ(RunPostedQuit(), 0);
}

// What the view needs of the tree control's window side, logged.
class WindowSideTree final : public IViewTreeControl
{
  public:
    void ShowNumbering(bool show) override { numbering.push_back(show); }
    bool IsColumnVisible(int index) override { return index != 2 || numberColumnShown; }
    void BuildColumnsMenu(QMenu* menu) override { menu->addAction("Priority"); }
    void SaveCurrentTask() override {}
    std::vector<CTask*> GetSelectedTasks() override { return {}; }
    std::vector<bool> numbering;
    bool numberColumnShown = false;
};

TEST_F(WindowTest, NumberingFollowsTheSettingAndAHiddenNumberColumnSwitchesItOff)
{
    CMainFrame& f = MakeFrame();
    ColumnsTree tree;
    WindowSideTree side;
    f.GetView()->SetTreeControl(nullptr, &tree, nullptr, &side);
    EXPECT_EQ(side.numbering, std::vector<bool>{false}); // the setting, when plugged in
    side.numberColumnShown = true;
    EXPECT_TRUE(f.Router().execute(cmd::Numbering));
    EXPECT_EQ(g_pParams->EnumTasks, 1);
    EXPECT_TRUE(f.Router().update(cmd::Numbering).checked);
    // The column hidden from its header menu: the next update switches numbering off.
    side.numberColumnShown = false;
    EXPECT_FALSE(f.Router().update(cmd::Numbering).checked);
    EXPECT_EQ(g_pParams->EnumTasks, 0);
    EXPECT_EQ(side.numbering, (std::vector<bool>{false, true, false}));
    // With a window side, the View menu gets the column menu after "Toolbars".
    f.SetStandAloneLayout(true);
    QMenu* view = TopMenu(4);
    const int bars = int(Texts(view->actions()).indexOf("Toolbars"));
    ASSERT_GE(bars, 0);
    EXPECT_EQ(Texts(view->actions())[bars + 1], QStringLiteral("Topics"));
    EXPECT_EQ(Texts(view->actions()[bars + 1]->menu()->actions()), QStringList{"Priority"});
    f.GetView()->SetTreeControl(nullptr, nullptr, nullptr, nullptr);
}

TEST_F(WindowTest, F6GoesFromTheTreeToTheVisiblePanesAndBackAndTheStripTurnsGreyMeanwhile)
{
    CMainFrame& f = MakeFrame();
    auto* properties = new QLineEdit;
    auto* notes = new QLineEdit;
    f.SetPane(cmd::TaskInfoBar, properties);
    f.SetPane(cmd::NotesBar, notes);
    f.resize(900, 700);
    f.show();
    ASSERT_TRUE(ChooseTab(cmd::TaskInfoBar)); // its tab in front of the template bar's
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    QWidget* tree = f.GetView()->TreeArea();
    tree->setFocus();
    ASSERT_TRUE(f.GetView()->HasViewFocus());

    f.Router().execute(cmd::NextPane);
    EXPECT_TRUE(properties->hasFocus());
    EXPECT_FALSE(f.GetView()->HasViewFocus()); // the strip's text is grey now
    f.Router().execute(cmd::NextPane);
    EXPECT_TRUE(notes->hasFocus());
    f.Router().execute(cmd::NextPane);
    EXPECT_TRUE(tree->hasFocus());

    // Both panes hidden: F6 leaves the focus where it is.
    f.Bar(cmd::TaskInfoBar)->hide();
    f.Bar(cmd::TemplateBar)->hide();
    f.Bar(cmd::PictureBar)->hide();
    f.Bar(cmd::NotesBar)->hide();
    f.Router().execute(cmd::NextPane);
    EXPECT_TRUE(tree->hasFocus());
}

TEST_F(WindowTest, TabInTheTreeGoesToThePanesOnScreenWhereTheFocusShows)
{
    CMainFrame& f = MakeProgramFrame();
    // A properties pane with a tool bar box before its first field: Tab skips the tool bar.
    auto* properties = new QWidget;
    auto* bar = new QToolBar(properties);
    bar->addWidget(new QComboBox(bar));
    bn::ui::keepOutOfTabChain(bar);
    auto* field = new QLineEdit(properties);
    auto* layout = new QVBoxLayout(properties);
    layout->addWidget(bar);
    layout->addWidget(field);
    auto* notes = new QLineEdit;
    f.SetPane(cmd::TaskInfoBar, properties);
    f.SetPane(cmd::NotesBar, notes);
    ASSERT_TRUE(ChooseTab(cmd::TaskInfoBar)); // its tab in front
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    QWidget* tree = f.GetView()->GetTreeExtendedCtrl()->Window();
    tree->setFocus();

    QTest::keyClick(tree, Qt::Key_Tab);
    EXPECT_TRUE(field->hasFocus()) << "the first field, not the tool bar's box";
    EXPECT_FALSE(f.GetView()->HasViewFocus());
    f.Router().execute(cmd::NextPane);
    EXPECT_TRUE(notes->hasFocus());
    f.Router().execute(cmd::PreviousPane);
    EXPECT_TRUE(field->hasFocus());
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(notes->hasFocus()) << "Shift+Tab goes the other way round";

    // A pane whose tab is behind another one's is not on screen: the keyboard does not go there.
    ASSERT_TRUE(ChooseTab(cmd::TemplateBar));
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Tab);
    EXPECT_TRUE(notes->hasFocus());
}

TEST_F(WindowTest, ADisplayChangeClampsANormalFrameIntoTheNewDesktop)
{
    CMainFrame& f = MakeFrame();
    f.showNormal();
    f.setGeometry(QRect(100, 80, 900, 700));
    f.OnDisplayChange(QRect(0, 0, 800, 600));
    EXPECT_EQ(f.geometry().left(), 100);
    EXPECT_EQ(f.geometry().top(), 80);
    EXPECT_LE(f.geometry().right(), 799);
    EXPECT_LE(f.geometry().bottom(), 599);
}

} // namespace
} // namespace bn::test
