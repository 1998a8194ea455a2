// The picture library offscreen: folders and thumbnails, adding and deleting, and where a dragged
// picture lands.
#include "Brennic/panes/CImageListCtrl.h"
#include "Brennic/panes/CImageTreeCtrl.h"
#include "Brennic/panes/CNotesImageDialog.h"
#include "Brennic/panes/CSSplitter.h"
#include "Brennic/panes/IPictureDropSite.h"
#include "Brennic/panes/PictureThumbnail.h"
#include "Brennic/panes/ScriptedAnswers.h"
#include "platform/ui/Prompts.h"
#include "support/QtApp.h"
#include "support/TempEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Parent folders are made first because saving an image does not create them. An `ASSERT_TRUE`
// failure here leaves only this helper; the calling test goes on.
void writePicture(const QString& path, QSize size, QColor colour)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path));
}

// Builds a library with two levels of subfolders and a non-picture file. It swaps in scripted
// message boxes and restores the previous ones afterwards.
class PictureLibraryTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        bn::test::qtApp();
        root = QString::fromStdString(bn::test::makeTempDir("pictures"));
        writePicture(root + "/sun.png", {64, 16}, Qt::yellow);
        writePicture(root + "/Animals/cat.png", {48, 20}, Qt::gray);
        writePicture(root + "/Animals/Birds/owl.jpg", {40, 40}, Qt::darkYellow);
        writePicture(root + "/Background Images/sky.png", {100, 50}, Qt::blue);
        // A file that is not a picture, used to check that the list leaves it out.
        QFile text(root + "/Animals/readme.txt");
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("not a picture");
        // Kept so that `TearDown` can put the previous message boxes back.
        previous = bn::ui::installMessageBoxes(&messages);
    }
    void TearDown() override
    {
        bn::ui::installMessageBoxes(previous);
        // The ask hooks are static, and the tests' lambdas capture locals by reference, so they
        // are cleared before those locals are gone.
        CImageTreeCtrl::SetAskPicture({});
        CImageTreeCtrl::SetAskFolderName({});
    }

    // Item texts in list order; as the tests expect, they carry no extension ("sun" for sun.png).
    static QStringList names(const CImageListCtrl* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }

    QString root;
    ScriptedAnswers messages;
    bn::ui::MessageBoxes* previous = nullptr;
};

TEST_F(PictureLibraryTest, TreeOfFoldersAndThumbnailsOfTheFolderReadLast)
{
    // The library folder itself is not a tree item: its subfolders are the top level, and its own
    // pictures fill the list at the start.
    CNotesImageDialog window(nullptr, root);
    CImageTreeCtrl* tree = window.Tree();
    CImageListCtrl* list = window.List();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "Animals");
    EXPECT_EQ(tree->topLevelItem(1)->text(0), "Background Images");
    EXPECT_EQ(names(list), QStringList({"sun"})) << "the pictures of the library's own folder";
    EXPECT_EQ(window.Splitter()->objectName(), "splitter350");
    EXPECT_EQ(tree->parentWidget(), window.Splitter());

    QTreeWidgetItem* animals = tree->topLevelItem(0);
    tree->setCurrentItem(animals);
    // Selecting a folder refills the list from that folder only.
    EXPECT_EQ(names(list), QStringList({"cat"})) << "the text file is left out";
    EXPECT_EQ(list->Paths(), QStringList({root + "/Animals/cat.png"}));
    ASSERT_EQ(animals->childCount(), 1);
    // Expanding a folder, without selecting it, also refills the list from it.
    animals->child(0)->setExpanded(true);
    EXPECT_EQ(names(list), QStringList({"owl"})) << "expanding reads that folder";
    EXPECT_EQ(tree->GetItemFullPath(animals->child(0)), root + "/Animals/Birds");
    EXPECT_EQ(list->item(0)->icon().availableSizes().value(0), QSize(32, 32));

    // A 64x16 picture keeps its 4:1 shape inside the 32x32 square, about 32x8. The middle pixel is
    // yellow and row 2 is transparent padding.
    const QImage wide = LoadThumbnail(root + "/sun.png");
    EXPECT_EQ(wide.size(), QSize(32, 32));
    EXPECT_EQ(wide.pixelColor(16, 16), QColor(Qt::yellow));
    EXPECT_EQ(wide.pixelColor(16, 2).alpha(), 0) << "kept its shape";
    // A file that cannot be read as an image gives a null image rather than a blank thumbnail.
    EXPECT_TRUE(LoadThumbnail(root + "/Animals/readme.txt").isNull());
}

TEST_F(PictureLibraryTest, AddDeleteAndFolderCommands)
{
    CNotesImageDialog window(nullptr, root);
    CImageTreeCtrl* tree = window.Tree();
    CImageListCtrl* list = window.List();
    const QString outside = QString::fromStdString(bn::test::makeTempDir("outside")) + "/dog.png";
    writePicture(outside, {8, 8}, Qt::red);
    // The source is made read-only so the test can show that adding only copies it.
    QFile(outside).setPermissions(QFileDevice::ReadOwner);

    // Chooses the folder the menu command acts on; here Animals, as if right-clicked.
    tree->SetCommandItem(tree->topLevelItem(0));
    CImageTreeCtrl::SetAskPicture([&](QWidget*, const QString& start) {
        // The picture prompt starts in the library folder even though the target is a subfolder.
        EXPECT_EQ(start, root);
        return outside;
    });
    tree->OnAddPicture();
    EXPECT_TRUE(QFileInfo::exists(root + "/Animals/dog.png"));
    EXPECT_EQ(names(list), QStringList({"cat", "dog"}));
    EXPECT_EQ(QFile(outside).permissions() & QFileDevice::WriteOwner, 0) << "the source is never changed";

    messages.answer = bn::ui::MessageAnswer::No; // keep the picture there: nothing more is said
    // The same name again: the replace question is asked, and "No" leaves the existing file and
    // the list as they were.
    tree->OnAddPicture();
    EXPECT_EQ(messages.shown, std::vector<std::string>({"sReplacePicture"}));
    EXPECT_EQ(names(list), QStringList({"cat", "dog"}));
    // Restores "Yes" and clears the log, so later checks see only new messages.
    messages.answer = bn::ui::MessageAnswer::Yes;
    messages.shown.clear();

    // Deleting the first of the pictures keeps the others' names and paths together.
    list->SetMenuIndex(0);
    list->OnDeleteImage();
    EXPECT_FALSE(QFileInfo::exists(root + "/Animals/cat.png"));
    EXPECT_EQ(names(list), QStringList({"dog"}));
    EXPECT_EQ(list->Paths(), QStringList({root + "/Animals/dog.png"}));

    // New folder on empty space goes to the top level; bad names are refused.
    CImageTreeCtrl::SetAskFolderName([](QWidget*, const QString&) { return QString("Plants"); });
    // No item stands for empty space in the tree: adding a picture and deleting are refused, while
    // a new folder goes to the top level.
    tree->SetCommandItem(nullptr);
    EXPECT_FALSE(tree->CanAddPicture());
    EXPECT_FALSE(tree->CanDelete());
    tree->OnNewFolder();
    EXPECT_TRUE(QFileInfo(root + "/Plants").isDir());
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    // A name climbing out with ".." is refused; nothing appears beside the library folder, and the
    // failure message is shown.
    CImageTreeCtrl::SetAskFolderName([](QWidget*, const QString&) { return QString("../Escape"); });
    tree->OnNewFolder();
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(root).path() + "/Escape"));
    EXPECT_EQ(messages.shown.back(), "sCantCrFldr");

    // Deleting a top-level folder re-reads the top level and shows the library's own pictures.
    QTreeWidgetItem* animals = tree->topLevelItem(0);
    tree->SetCommandItem(animals);
    // Animals holds files and the Birds subfolder, and the whole folder goes.
    tree->OnDelete();
    EXPECT_FALSE(QFileInfo::exists(root + "/Animals"));
    EXPECT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(names(list), QStringList({"sun"}));
}

// Maps two widgets to drop targets, logs each insert and drop, and reports every drop as accepted.
class FakePictureSite final : public IPictureDropSite
{
  public:
    // Any other widget, including the list and the bare window, is no target.
    Target TargetOf(QWidget* window) override
    {
        if (window == notes) return Target::NotesText;
        if (window == ink) return Target::Ink;
        return Target::None;
    }
    void InsertPictureIntoNotes(const QString& path) override { inserted << path; }
    bool DropPicture(const QPoint& point, const QImage& picture, bool background) override
    {
        drops.push_back({point, picture.size(), background});
        return true;
    }
    struct Drop {
        QPoint point;
        QSize size;
        bool background;
    };
    QWidget* notes = nullptr;
    QWidget* ink = nullptr;
    QStringList inserted;
    std::vector<Drop> drops;
};

TEST_F(PictureLibraryTest, DropsGoToTheNotesTextOrTheDrawing)
{
    QWidget window;
    window.resize(700, 400);
    CNotesImageDialog library(&window, root);
    // Library at x 0–200, notes at 250–450, ink at 500–700. Point (470, 300) therefore hits only
    // the bare window.
    library.setGeometry(0, 0, 200, 400);
    QWidget notes(&window), ink(&window);
    notes.setGeometry(250, 0, 200, 200);
    ink.setGeometry(500, 0, 200, 200);
    FakePictureSite site;
    site.notes = &notes;
    site.ink = &ink;
    library.SetDropSite(&site);
    // Shown and exposed so that global positions map onto the real widgets.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    CImageListCtrl* list = library.List();
    library.Tree()->setCurrentItem(library.Tree()->topLevelItem(0));
    ASSERT_EQ(list->Paths(), QStringList({root + "/Animals/cat.png"}));

    // The notes text receives the file path, not pixels.
    EXPECT_TRUE(list->DropPictureAt(0, notes.mapToGlobal(QPoint(10, 10))));
    EXPECT_EQ(site.inserted, QStringList({root + "/Animals/cat.png"}));
    EXPECT_TRUE(list->DropPictureAt(0, ink.mapToGlobal(QPoint(30, 40))));
    ASSERT_EQ(site.drops.size(), 1u);
    // The point arrives in the ink widget's own coordinates: the global point maps back to (30,
    // 40).
    EXPECT_EQ(site.drops[0].point, QPoint(30, 40));
    EXPECT_EQ(site.drops[0].size, QSize(48, 20)) << "the whole picture, not the thumbnail";
    EXPECT_FALSE(site.drops[0].background);
    EXPECT_FALSE(list->DropPictureAt(0, list->viewport()->mapToGlobal(QPoint(5, 5)))) << "onto the list itself";
    EXPECT_FALSE(list->DropPictureAt(0, window.mapToGlobal(QPoint(470, 300)))) << "another window";

    // Top-level item 1 is "Background Images"; a picture from there is dropped as a background.
    library.Tree()->setCurrentItem(library.Tree()->topLevelItem(1));
    ASSERT_EQ(list->count(), 1);
    EXPECT_TRUE(list->DropPictureAt(0, ink.mapToGlobal(QPoint(1, 1))));
    EXPECT_TRUE(site.drops.back().background);
}

} // namespace
