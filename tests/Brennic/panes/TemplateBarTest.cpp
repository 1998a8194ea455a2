// The template bar offscreen: the folder tree over the list, inserting, deleting and creating,
// the save-as-template dialog.
#include "Brennic/panes/CProjectsListBox.h"
#include "Brennic/panes/CSaveTemplateDlg.h"
#include "Brennic/panes/CSSplitter.h"
#include "Brennic/panes/CTemplateBar.h"
#include "Brennic/panes/CTemplateFolders.h"
#include "Brennic/panes/CTemplateTreeCtrl.h"
#include "Brennic/panes/ITemplateDropSite.h"
#include "Brennic/panes/ScriptedAnswers.h"
#include "platform/ui/Prompts.h"
#include "support/QtApp.h"
#include "support/TempEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Creates any missing parent folders first, so a file can be named deep in a tree that does not
// exist yet; a failed open fails the test through ASSERT_TRUE, which returns from this helper
// only, not from the test that called it.
void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Each test gets a fresh temporary tree: top.bn directly in Templates, b.bn and a.bn in Sub, and
// the empty folders Sub/Deeper and alpha. The listing checked later is a before b, whatever order
// the files were written in.
class TemplateBarTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The Qt application object has to exist before any widget is built.
        bn::test::qtApp();
        base = QString::fromStdString(bn::test::makeTempDir("tplbar"));
        writeFile(base + "/Templates/top.bn", "<project name=\"Top plan\"/>");
        writeFile(base + "/Templates/Sub/b.bn", "<project name=\"B\"/>");
        writeFile(base + "/Templates/Sub/a.bn", "<project name=\"A\"/>");
        QDir().mkpath(base + "/Templates/Sub/Deeper");
        QDir().mkpath(base + "/Templates/alpha");
        // Message boxes go to the scripted answers, so no prompt blocks and each shown message key
        // lands in messages.shown; the handler that was installed before is kept for TearDown.
        previous = bn::ui::installMessageBoxes(&messages);
    }
    // Restores the earlier message-box handler and clears both hooks set on the classes, because
    // the lambdas tests install capture that test's locals by reference.
    void TearDown() override
    {
        bn::ui::installMessageBoxes(previous);
        CTemplateTreeCtrl::SetAskFolderName({});
        CSaveTemplateDlg::SetChooseFolder({});
    }

    // Joins each entry as "title|displayName", so one comparison checks both the name taken from
    // the file and the name read from inside the template.
    QStringList titles(const CProjectsListBox* list) const
    {
        QStringList out;
        for (const TemplateEntry& e : list->Entries())
            out << e.title + "|" + e.displayName;
        return out;
    }

    // The temporary root; the template tree lives in its Templates subfolder.
    QString base;
    // Supplies the answer each prompt returns and records each message key shown.
    ScriptedAnswers messages;
    bn::ui::MessageBoxes* previous = nullptr;
};

TEST_F(TemplateBarTest, TreeShowsEveryFolderExpandedAndTheListFollowsTheSelection)
{
    CTemplateBar bar(nullptr, base);
    CTemplateTreeCtrl* tree = bar.Tree();
    // One root item, Templates, already expanded when the bar is built.
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* top = tree->topLevelItem(0);
    EXPECT_EQ(top->text(0), "Templates");
    EXPECT_TRUE(top->isExpanded());
    // The children are alpha, then Sub; GetItemPath gives paths relative to base.
    ASSERT_EQ(top->childCount(), 2);
    EXPECT_EQ(top->child(0)->text(0), "alpha");
    QTreeWidgetItem* sub = top->child(1);
    EXPECT_EQ(tree->GetItemPath(sub), "Templates/Sub");
    ASSERT_EQ(sub->childCount(), 1);
    EXPECT_EQ(tree->GetItemPath(sub->child(0)), "Templates/Sub/Deeper");
    // Deeper has no subfolders, so it shows no expand indicator.
    EXPECT_EQ(sub->child(0)->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
    EXPECT_TRUE(bar.List()->Entries().isEmpty()) << "empty until a folder is selected";

    // Selecting a folder refills the list with that folder's templates only; top.bn belongs to
    // Templates and does not show under Sub.
    tree->setCurrentItem(sub);
    EXPECT_EQ(titles(bar.List()), QStringList({"a|A", "b|B"}));
    tree->setCurrentItem(top);
    EXPECT_EQ(titles(bar.List()), QStringList({"top|Top plan"}));

    // The tree over the list, in the splitter that keeps its position under id 103.
    CSSplitter* splitter = bar.Splitter();
    EXPECT_EQ(splitter->objectName(), "splitter103");
    EXPECT_EQ(tree->parentWidget(), splitter);
    EXPECT_EQ(bar.List()->parentWidget(), splitter);

    // The shared folder state holds the root with a trailing slash and the selected folder
    // relative to that root.
    EXPECT_EQ(GetTemplateFolders().GetRootFolder(), base + "/");
    EXPECT_EQ(GetTemplateFolders().GetSelectedFolder(), "Templates");
    // Child 0 is alpha, which holds no templates.
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));
    // A refresh that names a file inside Sub refills the list from Sub, although alpha is the
    // selected item.
    GetTemplateFolders().RefreshFolder(base + "/Templates/Sub/new.bnp");
    EXPECT_EQ(titles(bar.List()), QStringList({"a|A", "b|B"}));
    // An empty path refills the list from the selected folder, alpha, instead.
    GetTemplateFolders().RefreshFolder(QString());
    EXPECT_TRUE(bar.List()->Entries().isEmpty()) << "alpha holds no templates";
}

TEST_F(TemplateBarTest, DoubleClickInsertsTheTemplate)
{
    CTemplateBar bar(nullptr, base);
    QStringList inserted;
    bar.SetInsertDocument([&](const QString& path) { inserted << path; });
    // The bar is shown at a fixed size so that the rows have real rectangles to click.
    bar.resize(240, 400);
    bar.show();
    bar.Tree()->setCurrentItem(bar.Tree()->ItemAtPath("Templates/Sub"));
    CProjectsListBox* list = bar.List();
    ASSERT_EQ(list->count(), 2);
    const QRect second = list->visualItemRect(list->item(1));
    // Each row is exactly kItemHeight high.
    EXPECT_EQ(second.height(), CProjectsListBox::kItemHeight);
    // A double-click on the second row passes that template's full path, b.bn, to the insert
    // callback.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(inserted, QStringList({base + "/Templates/Sub/b.bn"}));
    // This point lies in the empty space near the bottom of the viewport, below both rows, so no
    // item is hit.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, list->viewport()->height() - 3));
    EXPECT_EQ(inserted.size(), 1) << "off the entries";
    // A stray release after the clicks must still leave the list idle rather than dragging.
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(list->GetDragState(), CProjectsListBox::DragState::Idle);

    // Renders the bar into an image saved under the temporary root; nothing is asserted on the
    // picture.
    QImage shot(bar.size(), QImage::Format_RGB32);
    bar.render(&shot);
    shot.save(QString::fromStdString(bn::test::tempRoot()) + "/template-bar.png");
}

// Recognises only the widget it was given as the topic tree and records each y passed to
// HighlightAt and SelectAt; SelectAt returns true, so a drop carries on to the insert.
class FakeDropSite final : public ITemplateDropSite
{
  public:
    explicit FakeDropSite(QWidget* tree) : m_tree(tree) {}
    bool IsTopicTree(QWidget* window) override { return window == m_tree; }
    void HighlightAt(QWidget*, int y) override { highlighted.push_back(y); }
    bool SelectAt(QWidget*, int y) override
    {
        selected.push_back(y);
        return true;
    }
    // The y values in call order.
    std::vector<int> highlighted, selected;

  private:
    QWidget* m_tree;
};

TEST_F(TemplateBarTest, DraggingOntoTheTopicTreeSelectsAndInserts)
{
    QWidget window;
    window.resize(600, 400);
    CTemplateBar bar(&window, base);
    // The bar covers x 0 to 239 and the fake topic tree x 300 to 599 of one window, so window x
    // 400 lies inside the tree.
    bar.setGeometry(0, 0, 240, 400);
    QWidget topicTree(&window);
    topicTree.setGeometry(300, 0, 300, 400);
    FakeDropSite site(&topicTree);
    bar.SetDropSite(&site);
    QStringList inserted;
    bar.SetInsertDocument([&](const QString& path) { inserted << path; });
    window.show();
    // Waits for a real exposed window so that global positions and the mouse grab work.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    bar.Tree()->setCurrentItem(bar.Tree()->ItemAtPath("Templates/Sub"));
    CProjectsListBox* list = bar.List();
    // Centre of the first row, which is a.bn.
    const QPoint first = list->visualItemRect(list->item(0)).center();

    // Press and release without moving inserts nothing.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, first);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, first);
    EXPECT_TRUE(inserted.isEmpty());

    // Window point (400, 50) expressed in the list viewport's coordinates, since every event of
    // the drag is sent to the viewport.
    const QPoint overTree = list->viewport()->mapFrom(&window, QPoint(400, 50));
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, first);
    // A move of a single pixel with the button held is already enough to start a drag.
    QTest::mouseMove(list->viewport(), first + QPoint(1, 0));
    EXPECT_EQ(list->GetDragState(), CProjectsListBox::DragState::Dragging);
    // Built by hand with global positions over the topic tree and with the left button still held
    // during the move, then sent straight to the viewport.
    QMouseEvent move(QEvent::MouseMove, overTree, list->viewport()->mapToGlobal(overTree), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &move);
    QMouseEvent release(QEvent::MouseButtonRelease, overTree, list->viewport()->mapToGlobal(overTree), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &release);
    // The tree starts at the window's top, so window y 50 is tree y 50; it was highlighted once
    // and selected once, and the dragged template, a.bn, was inserted.
    EXPECT_EQ(site.highlighted, std::vector<int>({50}));
    EXPECT_EQ(site.selected, std::vector<int>({50}));
    EXPECT_EQ(inserted, QStringList({base + "/Templates/Sub/a.bn"}));
    EXPECT_EQ(list->GetDragState(), CProjectsListBox::DragState::Idle);
}

// A press on an entry grabs the mouse; the release, which the window system sends to the grabbing
// widget, must reach the list and end the grab, or the window takes no more clicks.
TEST_F(TemplateBarTest, AClickOnAnEntryLeavesNoMouseGrabBehind)
{
    QWidget window;
    window.resize(300, 400);
    CTemplateBar bar(&window, base);
    bar.setGeometry(0, 0, 300, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    bar.Tree()->setCurrentItem(bar.Tree()->ItemAtPath("Templates/Sub"));
    CProjectsListBox* list = bar.List();
    const QPoint first = list->visualItemRect(list->item(0)).center();
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, first);
    // The press on an entry leaves a widget holding the mouse grab.
    EXPECT_NE(QWidget::mouseGrabber(), nullptr);
    // The release goes to the window handle at the matching window point, the way the window
    // system delivers it, not to the viewport directly.
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, list->viewport()->mapTo(&window, first));
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(list->GetDragState(), CProjectsListBox::DragState::Idle);
}

TEST_F(TemplateBarTest, FolderAndTemplateCommands)
{
    CTemplateBar bar(nullptr, base);
    CTemplateTreeCtrl* tree = bar.Tree();
    QTreeWidgetItem* top = tree->topLevelItem(0);

    // The command item is the folder a context command acts on; the Templates root allows a new
    // subfolder but cannot itself be deleted.
    tree->SetCommandItem(top);
    EXPECT_TRUE(tree->CanCreateFolder());
    EXPECT_FALSE(tree->CanDeleteFolder()) << "the Templates item itself";
    // With no command item there is no folder to create in.
    tree->SetCommandItem(nullptr);
    EXPECT_FALSE(tree->CanCreateFolder());

    QString answer = "New";
    // Replaces the folder-name prompt: it receives the parent's path relative to base and its full
    // path, and returns the name to create.
    CTemplateTreeCtrl::SetAskFolderName([&](QWidget*, const QString& relative, const QString& full) {
        EXPECT_EQ(full, base + "/" + relative);
        return answer;
    });
    QTreeWidgetItem* alpha = tree->ItemAtPath("Templates/alpha");
    tree->SetCommandItem(alpha);
    tree->OnCreateFolder();
    EXPECT_TRUE(QFileInfo(base + "/Templates/alpha/New").isDir());
    // Looked up again rather than reusing the earlier pointer, so the check holds whether or not
    // creating the folder rebuilt the items.
    alpha = tree->ItemAtPath("Templates/alpha");
    ASSERT_NE(alpha, nullptr);
    EXPECT_TRUE(alpha->isExpanded());
    ASSERT_EQ(alpha->childCount(), 1);
    // A successful create shows no message.
    EXPECT_TRUE(messages.shown.empty());

    // A parent reference, a name containing a separator and the name that already exists are each
    // refused with the same message key, and no folder a appears under Templates.
    for (const char* bad : {"..", "a/b", "New"}) {
        answer = bad;
        tree->SetCommandItem(alpha);
        tree->OnCreateFolder();
    }
    EXPECT_EQ(messages.shown, std::vector<std::string>(3, "sCantCrFldr"));
    EXPECT_FALSE(QFileInfo::exists(base + "/Templates/a"));
    messages.shown.clear();

    // Deleting the only subfolder removes the parent's expand button.
    tree->SetCommandItem(alpha->child(0));
    // Answering No to the delete confirmation keeps the folder; answering Yes removes it from disk
    // and from the tree; the confirmation appears both times.
    messages.answer = bn::ui::MessageAnswer::No;
    tree->OnDeleteFolder();
    EXPECT_TRUE(QFileInfo(base + "/Templates/alpha/New").isDir());
    messages.answer = bn::ui::MessageAnswer::Yes;
    tree->SetCommandItem(alpha->child(0));
    tree->OnDeleteFolder();
    EXPECT_FALSE(QFileInfo::exists(base + "/Templates/alpha/New"));
    EXPECT_EQ(alpha->childCount(), 0);
    // With its last child gone, alpha no longer shows an expand indicator.
    EXPECT_EQ(alpha->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
    EXPECT_EQ(messages.shown, std::vector<std::string>({"sShureDelFolder", "sShureDelFolder"}));

    // Deleting a template refills the list from the selected folder.
    tree->setCurrentItem(tree->ItemAtPath("Templates/Sub"));
    CProjectsListBox* list = bar.List();
    // The menu index picks the row a list command acts on; deleting row 0 removes a.bn from disk
    // and refills the list from Sub.
    list->SetMenuIndex(0);
    list->OnDeleteTemplate();
    EXPECT_FALSE(QFileInfo::exists(base + "/Templates/Sub/a.bn"));
    EXPECT_EQ(titles(list), QStringList({"b|B"}));
    // An index of -1 names no row, so the delete does nothing and the single entry stays.
    list->SetMenuIndex(-1);
    list->OnDeleteTemplate();
    EXPECT_EQ(list->count(), 1);
}

TEST_F(TemplateBarTest, SaveTemplateDialogChoosesInsideTheTemplateFolder)
{
    QString chosen;
    // Replaces the folder chooser, which starts in the Templates folder; an empty return counts as
    // a cancelled choice.
    CSaveTemplateDlg::SetChooseFolder([&](QWidget*, const QString& start, const QString&) {
        EXPECT_EQ(start, base + "/Templates");
        return chosen;
    });
    // Takes the root with a trailing slash and a folder relative to it, and shows that folder with
    // a trailing slash.
    CSaveTemplateDlg dlg(base + "/", "Templates/Sub");
    EXPECT_EQ(dlg.GetFolder(), "Templates/Sub/");

    // With an empty file name, accepting shows a message and leaves no result path.
    dlg.accept();
    EXPECT_EQ(messages.shown, std::vector<std::string>({"sIncorrectFileName"}));
    EXPECT_TRUE(dlg.GetResultPath().isEmpty());

    chosen = base + "/Templates/Sub/Deeper";
    dlg.OnSetFolder();
    EXPECT_EQ(dlg.GetFolder(), "Templates/Sub/Deeper/");
    // base itself lies outside Templates, so the folder stays as it was and a message is shown.
    chosen = base;
    dlg.OnSetFolder();
    EXPECT_EQ(dlg.GetFolder(), "Templates/Sub/Deeper/") << "outside the template folder";
    EXPECT_EQ(messages.shown.back(), "sIncorrectPath");
    chosen.clear();
    dlg.OnSetFolder();
    EXPECT_EQ(dlg.GetFolder(), "Templates/") << "a cancelled choice targets the top folder";

    // A name that already ends in .bnp is used as it is, inside the current folder.
    dlg.FileNameEdit()->setText("plan.bnp");
    dlg.accept();
    EXPECT_EQ(dlg.GetResultPath(), base + "/Templates/plan.bnp");
    EXPECT_EQ(dlg.result(), QDialog::Accepted);

    // With no folder given, the dialog starts in Templates.
    CSaveTemplateDlg again(base + "/", QString());
    EXPECT_EQ(again.GetFolder(), "Templates/");
    // top.bn does not end in .bnp, so .bnp is appended and the result becomes top.bn.bnp; that
    // file exists, so accepting asks before replacing, and a No leaves no result.
    again.FileNameEdit()->setText("top.bn");
    writeFile(base + "/Templates/top.bn.bnp", "old");
    messages.answer = bn::ui::MessageAnswer::No;
    messages.shown.clear();
    again.accept();
    EXPECT_EQ(messages.shown, std::vector<std::string>({"sReplaceTemplate"}));
    EXPECT_TRUE(again.GetResultPath().isEmpty());
    messages.answer = bn::ui::MessageAnswer::Yes;
    again.accept();
    EXPECT_EQ(again.GetResultPath(), base + "/Templates/top.bn.bnp");
}

TEST(SaveTemplateDialogText, LongFoldersAreShortenedWithAnEllipsis)
{
    // Text that fits within the limit of 29 characters comes back unchanged.
    EXPECT_EQ(CompactFolderText("Templates/Sub/", 29), "Templates/Sub/");
    // Text that is too long keeps its first and last folders and puts "..." in place of the
    // folders between them.
    const QString shown = CompactFolderText("Templates/Projects 2026/Clients/Northwind/", 29);
    EXPECT_EQ(shown, "Templates/.../Northwind/");
    // When even that is too long, the result starts with "..." and still stays within the limit.
    EXPECT_LE(CompactFolderText("Templates/" + QString(40, 'x') + "/", 29).size(), 29);
    EXPECT_TRUE(CompactFolderText("Templates/" + QString(40, 'x') + "/", 29).startsWith("..."));
}

} // namespace
