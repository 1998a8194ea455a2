// The options sheet: the topic fonts page, the "Others" page, and what OK and Cancel keep.
#include "Brennic/panes/CFontPage.h"
#include "Brennic/panes/COptionsSheet.h"
#include "Brennic/panes/COtherPage.h"
#include "PanesFixture.h"
#include "platform/ui/ColorButton.h"
#include "support/TempEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>

#include <filesystem>
#include <fstream>

namespace bn::test
{
namespace
{

// Fixture that saves known parameters to the file and keeps its bytes, so each test can show
// whether OK, Cancel or an edit wrote the file.
class OptionsTest : public PanesTest
{
  protected:
    void SetUp() override
    {
        PanesTest::SetUp();
        params.LoadLevelNames(translator);
        // Font sizes are stored negated, so -13 means size 13, which the size list does not offer.
        params.FontLevels[CParams::Level2].FontSize = -13; // a size the list does not offer
        // The notes level gets alpha 200 so a later test can show that placing the slider leaves
        // it unchanged.
        params.FontLevels[CParams::LevelNoteALL].FontAlpha = 200;
        params.Save();
        savedBytes = FileBytes();
        ASSERT_FALSE(savedBytes.empty());
    }
    static std::string FileBytes() { return readFile(CParams::FilePath().string()); }

    // The sheet, shown as the options command shows it.
    std::unique_ptr<COptionsSheet> Sheet()
    {
        // The autosave-timer hook counts its calls, so tests can see how often the sheet asks for
        // an update.
        auto sheet = std::make_unique<COptionsSheet>(QStringLiteral("Options"), nullptr, 0);
        sheet->SetUpdateAutosaveTimer([this] { ++timerUpdates; });
        sheet->show();
        return sheet;
    }
    static void Choose(QComboBox* box, const QString& text)
    {
        // Looks the text up by exact match; a missing text fails the test.
        const int index = box->findText(text, Qt::MatchExactly);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, the signal for a user's choice, so it is
        // emitted here to reach the page's handler.
        emit box->activated(index);
    }

    std::string savedBytes;
    int timerUpdates = 0;
};

TEST_F(OptionsTest, TheSheetAndItsPagesAreTranslated)
{
    auto sheet = Sheet();
    for (const QString& text : VisibleTexts(sheet.get()))
        EXPECT_FALSE(text.startsWith("di") || text.startsWith("sTopics") || text == "sOthers") << text.toStdString();
    EXPECT_EQ(QString("Topic fonts"), sheet->Tabs()->tabText(0));
    EXPECT_EQ(QString("Other"), sheet->Tabs()->tabText(1));
    EXPECT_EQ(QStringList({"Level 1", "Level 2", "Level 3", "Other levels", "Notes"}), [&] {
        QStringList names;
        for (int i = 0; i < sheet->FontPage()->LevelList()->count(); ++i)
            names << sheet->FontPage()->LevelList()->item(i)->text();
        return names;
    }());
    // The size list is fixed, in exactly this order.
    EXPECT_EQ(CFontPage::SizeList(), QStringList({"8", "9", "10", "11", "12", "14", "16", "20", "24", "21", "26"}));
}

TEST_F(OptionsTest, AlphaAndPercentMapping)
{
    const struct {
        int alpha, position, percent;
    } cases[] = {{255, 0, 0}, {0, 255, 100}, {127, 128, 50}, {200, 55, 21}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.position, SliderPositionForAlpha(c.alpha)) << c.alpha;
        EXPECT_EQ(c.percent, TransparencyPercent(c.position)) << c.position;
    }
}

TEST_F(OptionsTest, ShowingALevel)
{
    auto sheet = Sheet();
    CFontPage* page = sheet->FontPage();
    EXPECT_EQ(0, page->SelectedLevel());
    // Level 1's face shows as Arial even where the system renders a substitute for it.
    EXPECT_EQ(QString("Arial"), page->FaceCombo()->currentText()) << "a face the system substitutes is offered";
    EXPECT_EQ(QString("16"), page->SizeCombo()->currentText());
    EXPECT_TRUE(page->BoldCheck()->isChecked());
    EXPECT_EQ(0, page->TransparencySlider()->value()) << "alpha 255: slider at 0";
    EXPECT_EQ(QString("0"), page->PercentLabel()->text());
    EXPECT_EQ(QString("Main topic"), page->NameEdit()->text());
    // The sample's pixel size is points * 96 / 72, rounded down: 16 gives 21.3 shown as 21, 13
    // gives 17, and 21 gives 28.
    EXPECT_EQ(21, page->Sample()->font().pixelSize()) << "16 points at 96 dpi";

    page->LevelList()->setCurrentRow(1);
    // The result is -1 because 13 is not in the list, so the combo selects no entry rather than a
    // wrong one.
    EXPECT_EQ(-1, page->SizeCombo()->currentIndex()) << "13 is not offered";
    EXPECT_EQ(17, page->Sample()->font().pixelSize()) << "the sample keeps the level's own size";

    // The notes level has no topic name and no usable transparency control. The slider shows 0
    // while the stored alpha stays 200.
    page->LevelList()->setCurrentRow(CFontPage::kNotesLevel);
    EXPECT_FALSE(page->NameEdit()->isEnabled());
    EXPECT_FALSE(page->TransparencySlider()->isEnabled());
    EXPECT_EQ(0, page->TransparencySlider()->value());
    EXPECT_EQ(200, page->Level(CFontPage::kNotesLevel).FontAlpha) << "placing the slider changes no alpha";
    EXPECT_EQ(u"", page->Level(CFontPage::kNotesLevel).TopicName);
}

TEST_F(OptionsTest, EditsChangeOnlyTheSelectedLevel)
{
    auto sheet = Sheet();
    CFontPage* page = sheet->FontPage();
    page->LevelList()->setCurrentRow(2);
    // setValue emits valueChanged as a drag does, so level 3's alpha becomes 255 - 255 = 0 and the
    // label reads 100.
    page->TransparencySlider()->setValue(255); // the user moves it to the right end
    EXPECT_EQ(0, page->Level(2).FontAlpha);
    EXPECT_EQ(QString("100"), page->PercentLabel()->text());
    Choose(page->SizeCombo(), "21");
    EXPECT_EQ(-21, page->Level(2).FontSize);
    Choose(page->FaceCombo(), "DejaVu Serif");
    EXPECT_EQ(u"DejaVu Serif", page->Level(2).FontName);
    page->ItalicCheck()->click();
    EXPECT_EQ(VARIANT_TRUE, page->Level(2).FontItalic);
    // Clicking italic leaves bold off for this level.
    EXPECT_EQ(VARIANT_FALSE, page->Level(2).FontBold);
    page->ForegroundButton()->pickColor(bn::ui::rgb(200, 0, 0));
    EXPECT_EQ(bn::ui::rgb(200, 0, 0), page->Level(2).FontForeground);
    EXPECT_EQ(QColor(200, 0, 0), page->Sample()->palette().color(QPalette::WindowText));
    page->NameEdit()->setText("Step");
    EXPECT_EQ(u"Step", page->Level(2).TopicName);
    EXPECT_TRUE(page->Sample()->font().italic());
    EXPECT_EQ(28, page->Sample()->font().pixelSize());

    // Every other level still equals the saved parameters, so the edits went only to the selected
    // level's working copy.
    for (int other : {0, 1, 3, 4})
        EXPECT_EQ(params.FontLevels[size_t(other)], page->Level(other)) << other;
    EXPECT_EQ(savedBytes, FileBytes()) << "nothing is written before OK";
}

TEST_F(OptionsTest, OkKeepsBothPagesAndWritesTheFileAtOnce)
{
    auto sheet = Sheet();
    CFontPage* fonts = sheet->FontPage();
    fonts->LevelList()->setCurrentRow(0);
    Choose(fonts->SizeCombo(), "24");
    COtherPage* other = sheet->OtherPage();
    other->AutosaveCheck()->setChecked(true);
    // An interval of 0 is accepted but raised to 1 minute on OK.
    other->IntervalEdit()->setText("0");
    other->SpellCheck()->setChecked(false);
    other->DictionaryCombo()->setEditText("Klingon"); // no such file: kept as typed
    other->FolderEdit()->setText("/maps");
    // OK copies both pages into params, writes the file at once and asks for one autosave-timer
    // update.
    sheet->OkButton()->click();

    EXPECT_EQ(QDialog::Accepted, sheet->result());
    EXPECT_EQ(-24, params.FontLevels[0].FontSize);
    EXPECT_EQ(1, params.AutosaveMinutes) << "an interval of 0 becomes 1";
    EXPECT_EQ(1, params.EnableAutosave);
    EXPECT_EQ(0, params.EnableSpellChecking);
    EXPECT_EQ(u"Klingon", params.Dictionary);
    EXPECT_EQ(u"/maps", params.DocumentLocation);
    EXPECT_EQ(1, timerUpdates);

    // A fresh CParams reading the file shows the write really happened, not just the change in
    // memory.
    CParams reread;
    reread.Load();
    EXPECT_EQ(-24, reread.FontLevels[0].FontSize) << "Params.xml was written at once";
    EXPECT_EQ(1, reread.AutosaveMinutes);
    EXPECT_EQ(u"Klingon", reread.Dictionary);
}

TEST_F(OptionsTest, CancelChangesNothing)
{
    const LONG minutes = params.AutosaveMinutes;
    auto sheet = Sheet();
    sheet->FontPage()->LevelList()->setCurrentRow(0);
    Choose(sheet->FontPage()->SizeCombo(), "8");
    sheet->OtherPage()->IntervalEdit()->setText("42");
    sheet->reject();
    // -16 is level 1's saved size, shown as 16 in ShowingALevel, so Cancel dropped the choice of
    // 8.
    EXPECT_EQ(-16, params.FontLevels[0].FontSize);
    EXPECT_EQ(minutes, params.AutosaveMinutes);
    EXPECT_EQ(0, timerUpdates);
    EXPECT_EQ(savedBytes, FileBytes());
}

TEST_F(OptionsTest, TheFontsPageRunsAloneForTheTopicFontsCommand)
{
    // Level 1 set to size 8, then OK or Cancel.
    auto chooseSize8 = [](bool ok) {
        // RunFontPageDialog shows the font page alone in a dialog titled Fonts, and the callback
        // finds the page as a child.
        WhenModal([ok](QDialog* dialog) {
            EXPECT_EQ(QString("Fonts"), dialog->windowTitle());
            auto* page = dialog->findChild<CFontPage*>();
            ASSERT_NE(nullptr, page);
            page->LevelList()->setCurrentRow(0);
            Choose(page->SizeCombo(), "8");
            ok ? dialog->accept() : dialog->reject();
        });
    };
    chooseSize8(false);
    EXPECT_FALSE(RunFontPageDialog(nullptr));
    EXPECT_EQ(savedBytes, FileBytes()) << "Cancel leaves Params.xml as it was";

    chooseSize8(true);
    EXPECT_TRUE(RunFontPageDialog(nullptr));
    EXPECT_EQ(-8, params.FontLevels[0].FontSize);
    CParams reread;
    reread.Load();
    EXPECT_EQ(-8, reread.FontLevels[0].FontSize) << "Params.xml was written at once";
}

TEST_F(OptionsTest, AnIntervalThatIsNoNumberKeepsTheSheetOpen)
{
    auto sheet = Sheet();
    // An empty interval is no whole number. OK shows one message, keeps the sheet open on the
    // Others page and writes nothing.
    sheet->OtherPage()->IntervalEdit()->setText("");
    sheet->OkButton()->click();
    EXPECT_TRUE(sheet->isVisible());
    ASSERT_EQ(1u, messages.texts.size());
    EXPECT_EQ(QString("Please enter a whole number."), messages.texts[0]);
    EXPECT_EQ(sheet->OtherPage(), sheet->Tabs()->currentWidget());
    EXPECT_EQ(savedBytes, FileBytes());
}

TEST_F(OptionsTest, OthersPageOpensWithTheSettings)
{
    // A program folder with two dictionaries, a file that is no dictionary, and "Params".
    const std::filesystem::path program = makeTempDir("program");
    // Only names having both .aff and .dic are listed. Lonely has only .dic, and Params is left
    // out though it has both, which leaves Deutsch and English, sorted.
    std::filesystem::create_directories(program / "Dictionaries");
    for (const char* file :
         {"English.aff", "English.dic", "Deutsch.aff", "Deutsch.dic", "Params.aff", "Params.dic", "Lonely.dic"})
        std::ofstream(program / "Dictionaries" / file) << "x";
    // The dictionary folder is read while the sheet is built, so the variable is unset right after
    // Sheet() returns.
    setenv("BN_PROGRAM_DIR", program.c_str(), 1);
    params.EnableAutosave = 0;
    params.AutosaveMinutes = 7;
    params.Dictionary = u"english";
    std::optional<QString> chosen;
    // The folder chooser is replaced by a lambda that returns chosen, where an empty optional acts
    // as Cancel. It is reset to empty at the end.
    COtherPage::SetFolderChooser([&](QWidget*, const QString&) { return chosen; });

    auto sheet = Sheet();
    unsetenv("BN_PROGRAM_DIR");
    COtherPage* page = sheet->OtherPage();
    QComboBox* dictionaries = page->DictionaryCombo();
    EXPECT_EQ(2, dictionaries->count());
    EXPECT_EQ(QString("Deutsch"), dictionaries->itemText(0));
    // The saved "english" selects the "English" entry, matched without regard to case.
    EXPECT_EQ(QString("English"), dictionaries->currentText()) << "selected whatever the case";
    EXPECT_EQ(QString("7"), page->IntervalEdit()->text());
    // With autosave off the interval field is disabled, and clicking the check box enables it.
    EXPECT_FALSE(page->IntervalEdit()->isEnabled());
    page->AutosaveCheck()->click();
    EXPECT_TRUE(page->IntervalEdit()->isEnabled());

    page->FolderEdit()->setText("/before");
    page->BrowseButton()->click(); // cancelled
    EXPECT_EQ(QString("/before"), page->FolderEdit()->text());
    chosen = QStringLiteral("/home/maps");
    page->BrowseButton()->click();
    EXPECT_EQ(QString("/home/maps"), page->FolderEdit()->text());
    COtherPage::SetFolderChooser({});
}

} // namespace
} // namespace bn::test
