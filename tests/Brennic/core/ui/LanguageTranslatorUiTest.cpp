/*
 * Tests how LanguageTranslator swaps key strings in Qt widgets and menus for the texts in a loaded
 * language file. A fixture writes a small XML file of keys and texts, which includes one key with
 * an empty text, and loads it before each test. The tests check which captions
 * TranslateChildControls, TranslateWindow and TranslateMenu replace and which they leave alone:
 * user text, unknown keys, empty translations, nested windows and null input. A single offscreen
 * QApplication is created before any widget is built. The last test loads the shipped English
 * file, checks that every entry in it has a text, and translates a dialog with it.
 */
#include "Brennic/core/LanguageTranslator.h"
#include "platform/win/Handles.h"
#include "support/TempEnv.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace fs = std::filesystem;

// Readable failures: QString has no printer of its own.
void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Creates one QApplication on first use and returns it on later calls. The offscreen platform is
// set only when the environment has not chosen one.
QApplication& app()
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QApplication keeps references to argc and argv, so they are static and outlive it.
    static int argc = 1;
    static char name[] = "test_brennic_core_ui";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    return application;
}

class TranslatorUiTest : public testing::Test {
protected:
    // Makes sure the application exists before any test in the suite builds a widget.
    static void SetUpTestSuite() { app(); }
    void SetUp() override
    {
        const fs::path file = fs::path(bn::test::makeTempDir("lang")) / "Test.xml";
        // The temporary ofstream is destroyed at the end of this statement, which flushes and
        // closes the file before LoadLanguageFile reads it.
        std::ofstream(file) << R"(<Language>)"
                               R"(<Item String="diFindDialog" Translation="Find"/>)"
                               R"(<Item String="difdFindWhat" Translation="Find what:"/>)"
                               R"(<Item String="difdLookAt" Translation="Look in"/>)"
                               R"(<Item String="difdMatchCase" Translation="Match case"/>)"
                               R"(<Item String="difdTextNotes" Translation="Text notes"/>)"
                               R"(<Item String="diOK" Translation="OK"/>)"
                               R"(<Item String="sEmpty" Translation=""/>)"
                               R"(<Item String="miFile" Translation="File"/>)"
                               R"(<Item String="miCut" Translation="Cut"/>)"
                               R"(<Item String="miTools" Translation="Tools"/>)"
                               R"(<Item String="miOptions" Translation="Options..."/>)"
                               R"(<Item String="miSyncWithMM" Translation="Synchronise"/>)"
                               R"(<Item String="miRefresh" Translation="Refresh"/>)"
                               R"(<Item String="sPane" Translation="Pane"/>)"
                               R"(</Language>)";
        translator.LoadLanguageFile(file);
    }

    LanguageTranslator translator;
};

// A dialog holds captions of each kind. The title, the label, the group box and the controls
// inside it, and the button get their texts. Edit text, an empty translation, a non-key, a blank
// label, the controls of a child window and an owned dialog's title stay as they are.
TEST_F(TranslatorUiTest, DialogTextsAndItsControlsAreTranslated)
{
    QDialog dialog;
    dialog.setWindowTitle("diFindDialog");
    auto* label = new QLabel("difdFindWhat", &dialog);
    auto* edit = new QLineEdit("diOK", &dialog);           // the user's text, not a caption
    auto* group = new QGroupBox("difdLookAt", &dialog);
    auto* check = new QCheckBox("difdMatchCase", group);   // inside the box: still the dialog's control
    auto* radio = new QRadioButton("difdTextNotes", group);
    auto* ok = new QPushButton("diOK", &dialog);
    auto* emptyTranslation = new QPushButton("sEmpty", &dialog);
    auto* plain = new QLabel("Not a key", &dialog);
    auto* blank = new QLabel(&dialog);
    auto* pane = new QWidget(&dialog);                     // a child window with controls of its own
    pane->setWindowTitle("sPane");
    auto* paneLabel = new QLabel("difdFindWhat", pane);
    auto* owned = new QDialog(&dialog);                    // a window of its own, not a control
    owned->setWindowTitle("diFindDialog");

    EXPECT_EQ(translator.TranslateChildControls(&dialog), TRUE);
    EXPECT_EQ(dialog.windowTitle(), "Find");
    EXPECT_EQ(label->text(), "Find what:");
    EXPECT_EQ(group->title(), "Look in");
    EXPECT_EQ(check->text(), "Match case");
    EXPECT_EQ(radio->text(), "Text notes");
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_EQ(emptyTranslation->text(), "sEmpty");
    EXPECT_EQ(plain->text(), "Not a key");
    EXPECT_EQ(blank->text(), "");
    EXPECT_EQ(edit->text(), "diOK");
    // The child window's own title is translated, but the label inside it (below) is not.
    EXPECT_EQ(pane->windowTitle(), "Pane");
    EXPECT_EQ(paneLabel->text(), "difdFindWhat");
    EXPECT_EQ(owned->windowTitle(), "diFindDialog");

    // A null window still returns TRUE.
    EXPECT_EQ(translator.TranslateChildControls(static_cast<QWidget*>(nullptr)), TRUE);
}

// Returns TRUE only when the text was replaced. A key with an empty text, a blank caption and null
// all return FALSE, and the key stays in place.
TEST_F(TranslatorUiTest, TranslateWindowReportsWhetherItReplacedTheText)
{
    QPushButton key("diOK");
    QPushButton empty("sEmpty");
    QLabel blank;
    EXPECT_EQ(translator.TranslateWindow(&key), TRUE);
    EXPECT_EQ(translator.TranslateWindow(&empty), FALSE);
    EXPECT_EQ(empty.text(), "sEmpty");
    EXPECT_EQ(translator.TranslateWindow(&blank), FALSE);
    EXPECT_EQ(translator.TranslateWindow(nullptr), FALSE);
}

TEST_F(TranslatorUiTest, WindowHandlesAreLookedUpInTheTable)
{
    QDialog dialog;
    dialog.setWindowTitle("diFindDialog");
    auto* label = new QLabel("difdFindWhat", &dialog);
    // Adds the dialog to the handle table; id 0 would mean no entry.
    const uint32_t id = bn::win::windowHandles().add(&dialog);
    ASSERT_NE(id, 0u);
    // An id that is not in the table still returns TRUE but changes nothing.
    EXPECT_EQ(translator.TranslateChildControls(static_cast<LONG>(id + 1000)), TRUE);  // unknown: nothing
    EXPECT_EQ(dialog.windowTitle(), "diFindDialog");
    EXPECT_EQ(translator.TranslateChildControls(static_cast<LONG>(id)), TRUE);
    EXPECT_EQ(dialog.windowTitle(), "Find");
    EXPECT_EQ(label->text(), "Find what:");
    // Removed before the dialog is destroyed at the end of scope, so the table keeps no entry for
    // it.
    bn::win::windowHandles().remove(id);
}

// Builds a menu three levels deep and translates it twice. Texts are replaced at every depth. The
// data values of the actions, the separator, the submenu's place and the count of three top-level
// actions stay the same. Keys with an empty text and non-keys are left alone.
TEST_F(TranslatorUiTest, MenusAreTranslatedAtEveryDepth)
{
    QMenu menu;
    QAction* cut = menu.addAction("miCut");
    cut->setData(57635);
    QAction* separator = menu.addSeparator();
    QMenu* tools = menu.addMenu("miTools");
    QAction* options = tools->addAction("miOptions");
    options->setData(32913);
    QMenu* sync = tools->addMenu("miSyncWithMM");
    QAction* refresh = sync->addAction("miRefresh");
    QAction* empty = sync->addAction("sEmpty");
    QAction* other = sync->addAction("Not a key");

    translator.TranslateMenu(&menu);
    translator.TranslateMenu(&menu);  // a second pass changes nothing
    EXPECT_EQ(cut->text(), "Cut");
    EXPECT_EQ(cut->data().toInt(), 57635);
    EXPECT_TRUE(separator->isSeparator());
    EXPECT_EQ(separator->text(), "");
    EXPECT_EQ(tools->menuAction()->text(), "Tools");
    // Both the submenu's title and the text of its action change.
    EXPECT_EQ(tools->title(), "Tools");
    EXPECT_EQ(options->text(), "Options...");
    EXPECT_EQ(options->data().toInt(), 32913);
    EXPECT_EQ(sync->menuAction()->text(), "Synchronise");
    EXPECT_EQ(tools->actions().at(1)->menu(), sync);  // the submenu stays where it was
    EXPECT_EQ(refresh->text(), "Refresh");
    EXPECT_EQ(empty->text(), "sEmpty");
    EXPECT_EQ(other->text(), "Not a key");
    EXPECT_EQ(menu.actions().size(), 3);

    QMenuBar bar;
    QMenu* file = bar.addMenu("miFile");
    QAction* barCut = file->addAction("miCut");
    // A menu bar is handled too, down to the actions of its menus.
    translator.TranslateMenu(&bar);
    EXPECT_EQ(file->title(), "File");
    EXPECT_EQ(barCut->text(), "Cut");
    // Null is accepted without any effect the test can see.
    translator.TranslateMenu(static_cast<QMenu*>(nullptr));
}

// The English file shipped beside the program gives every key it holds a text, and a dialog built
// from keys shows words.
TEST(ShippedEnglishTest, EveryEntryHasATextAndADialogShowsWords)
{
    // This suite has no fixture, so it creates the application itself.
    app();
    const fs::path file = fs::path(bn::test::binDir()) / "Languages" / "English.xml";
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(file.c_str())) << file;
    // Fails if anything, such as a declaration or a comment, comes before the root element.
    ASSERT_STREQ(doc.first_child().name(), doc.document_element().name()) << "the root must come first";
    size_t entries = 0;
    for (const auto& item : doc.document_element().children()) {
        ++entries;
        EXPECT_STRNE(item.attribute("String").value(), "");
        EXPECT_STRNE(item.attribute("Translation").value(), "") << item.attribute("String").value();
    }
    // Makes sure the file was read in full, not merely opened.
    EXPECT_GT(entries, 400u);

    LanguageTranslator english;
    english.LoadLanguageFile(file);
    EXPECT_EQ(english.TranslateString(u"sBrennicPro"), u"Brennic Pro");
    // Each of these keys must translate to a text other than itself.
    for (const char16_t* key : {u"sStandAlone", u"sSyncWithMM", u"sSentFromMM", u"sLevel1Name", u"sExitLanguage",
                                u"sLanguage", u"miFile", u"miView", u"diOK", u"diCancel", u"sPriority9"})
        EXPECT_NE(english.TranslateString(key), key);

    QDialog dialog;
    dialog.setWindowTitle("diFindDialog");
    auto* ok = new QPushButton("diOK", &dialog);
    auto* cancel = new QPushButton("diCancel", &dialog);
    english.TranslateChildControls(&dialog);
    EXPECT_EQ(dialog.windowTitle(), "Find");
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_EQ(cancel->text(), "Cancel");
}

} // namespace
