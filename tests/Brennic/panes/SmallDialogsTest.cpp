// Document properties, find, lock, unlock, transparency and about.
#include "Brennic/core/CApplication.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/panes/CAboutDialog.h"
#include "Brennic/panes/CDocumentPropertiesSheet.h"
#include "Brennic/panes/CFindDialog.h"
#include "Brennic/panes/CLockDialog.h"
#include "Brennic/panes/CMyHyperLink.h"
#include "Brennic/panes/CTransparentDialog.h"
#include "Brennic/panes/CUnlockDialog.h"
#include "Brennic/panes/LinkOpener.h"
#include "PanesFixture.h"
#include "support/TempEnv.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>

#include <filesystem>
#include <fstream>

namespace bn::test
{
namespace
{

using bn::com::CComBSTR;
using bn::com::CComPtr;

// Fails on any visible text that still starts with "di" or "sLock", the forms of untranslated keys
// this test looks for. The dialog's object name in each failure shows which dialog it was.
void NoUntranslatedKeys(QWidget* dialog)
{
    for (const QString& text : VisibleTexts(dialog))
        EXPECT_FALSE(text.startsWith("di") || text.startsWith("sLock"))
            << dialog->objectName().toStdString() << ": " << text.toStdString();
}

TEST_F(PanesTest, DocumentPropertiesGoBackToTheDocument)
{
    CComPtr<CApplication> app;
    ASSERT_EQ(S_OK, bn::com::createObject(&app));
    CComPtr<IDocumentProperties> properties;
    ASSERT_EQ(S_OK, app->get_Properties(&properties));
    properties->put_Name(CComBSTR(u"Plan"));
    // The description holds a line break, to check that multi-line text comes through intact both
    // ways.
    properties->put_Description(CComBSTR(u"line 1\nline 2"));
    properties->put_Keywords(CComBSTR(u"k"));

    // Set before the run, the callback receives the shown dialog, checks and edits its fields, and
    // then closes it. Accepting makes the run return true.
    WhenModal([](QDialog* dialog) {
        auto* sheet = static_cast<CDocumentPropertiesSheet*>(dialog);
        EXPECT_EQ(QString("Document properties"), dialog->windowTitle());
        EXPECT_EQ(QString("Summary"), sheet->Tabs()->tabText(0));
        NoUntranslatedKeys(dialog);
        CDocumentPropertiesDialog& page = sheet->Page();
        EXPECT_EQ(QString("Plan"), page.NameEdit()->text());
        EXPECT_EQ(page.NameEdit(), dialog->focusWidget());
        EXPECT_EQ(QString("line 1\nline 2"), page.DescriptionEdit()->toPlainText());
        // Field 5 holds the keywords and field 1 the author, as the reads after the run confirm.
        EXPECT_EQ(QString("k"), page.Field(5)->text());
        page.Field(1)->setText("Ann");
        page.DescriptionEdit()->setPlainText("new\ntext");
        dialog->accept();
    });
    // On accept every field goes back to the document: the changed author and description, and the
    // untouched name as it was.
    ASSERT_TRUE(RunDocumentPropertiesSheet(nullptr, properties));
    CComBSTR author, description, name;
    properties->get_Author(&author);
    properties->get_Description(&description);
    properties->get_Name(&name);
    EXPECT_EQ(u"Ann", author.view());
    EXPECT_EQ(u"new\ntext", description.view());
    EXPECT_EQ(u"Plan", name.view());

    // On reject the edit is discarded, so the name typed here never reaches the document.
    WhenModal([](QDialog* dialog) {
        static_cast<CDocumentPropertiesSheet*>(dialog)->Page().NameEdit()->setText("Other");
        dialog->reject();
    });
    EXPECT_FALSE(RunDocumentPropertiesSheet(nullptr, properties));
    // Empties the string before reading again, so the check sees only the value read now.
    name.Empty();
    properties->get_Name(&name);
    EXPECT_EQ(u"Plan", name.view());
}

TEST_F(PanesTest, FindStartsFromItsOptionsAndReadsThemBack)
{
    CFindDialog::Options options; // as constructed: case and word off, every place on
    WhenModal([](QDialog* dialog) {
        auto* find = static_cast<CFindDialog*>(dialog);
        EXPECT_EQ(QString("Find"), dialog->windowTitle());
        NoUntranslatedKeys(dialog);
        EXPECT_FALSE(find->MatchCaseCheck()->isChecked());
        EXPECT_FALSE(find->WholeWordCheck()->isChecked());
        for (QCheckBox* box :
             {find->ResourcesCheck(), find->CategoriesCheck(), find->CaptionsCheck(), find->NotesCheck()})
            EXPECT_TRUE(box->isChecked()) << box->text().toStdString();
        EXPECT_EQ(find->TextEdit(), dialog->focusWidget());
        find->TextEdit()->setText("milk");
        // click toggles each box the way a user would: whole word goes on and notes goes off.
        find->WholeWordCheck()->click();
        find->NotesCheck()->click();
        dialog->accept();
    });
    ASSERT_TRUE(RunFindDialog(nullptr, options));
    EXPECT_EQ(QString("milk"), options.text);
    EXPECT_TRUE(options.matchWholeWord);
    EXPECT_FALSE(options.lookInNotes);
    EXPECT_TRUE(options.lookInCaptions);

    // A second run starts from the options the first run returned, so the text box shows the last
    // search.
    WhenModal([](QDialog* dialog) {
        EXPECT_EQ(QString("milk"), static_cast<CFindDialog*>(dialog)->TextEdit()->text());
        dialog->accept(); // an empty text would come back as it is: the caller decides
    });
    ASSERT_TRUE(RunFindDialog(nullptr, options));
}

class LockDialogTest : public PanesTest
{
  protected:
    // A tree holding a single task, A, which is the topic the lock dialog runs for.
    void SetUp() override
    {
        PanesTest::SetUp();
        ASSERT_EQ(S_OK, bn::com::createObject(&tree));
        ASSERT_EQ(S_OK, tree->AddTask(0, -1, CComBSTR(u"A"), &topic));
    }
    CComPtr<CTaskTree> tree;
    CComPtr<ITask> topic;
};

TEST_F(LockDialogTest, TheNotesBoxStartsFromTheTopicsNotesLock)
{
    // Runs once with the notes lock off and once with it on. Each time the box must start from the
    // topic's state, and one click flips it.
    for (const bool notesLocked : {false, true}) {
        SCOPED_TRACE(notesLocked);
        topic->SetLockInfo(VARIANT_FALSE, notesLocked ? VARIANT_TRUE : VARIANT_FALSE, nullptr);
        WhenModal([notesLocked](QDialog* dialog) {
            auto* lock = static_cast<CLockDialog*>(dialog);
            EXPECT_EQ(QString("Lock topic"), dialog->windowTitle());
            NoUntranslatedKeys(dialog);
            EXPECT_TRUE(VisibleTexts(dialog).join('\n').contains("does not encrypt"));
            EXPECT_EQ(notesLocked, lock->LockNotesCheck()->isChecked());
            EXPECT_EQ(QLineEdit::Password, lock->PasswordEdit()->echoMode());
            EXPECT_EQ(lock->PasswordEdit(), dialog->focusWidget());
            lock->PasswordEdit()->setText("pw 1");
            lock->LockNotesCheck()->click();
            dialog->accept();
        });
        std::u16string password;
        // lockNotes goes in as the topic's state and comes back flipped by the click.
        bool lockNotes = notesLocked;
        ASSERT_TRUE(RunLockDialog(nullptr, topic, password, lockNotes));
        EXPECT_EQ(u"pw 1", password);
        EXPECT_EQ(!notesLocked, lockNotes);
    }
    std::u16string password = u"kept";
    bool lockNotes = false;
    // A rejected run returns false and leaves the password as it was.
    WhenModal([](QDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(RunLockDialog(nullptr, topic, password, lockNotes));
    EXPECT_EQ(u"kept", password);
}

TEST_F(PanesTest, UnlockAsksForThePassword)
{
    WhenModal([](QDialog* dialog) {
        auto* unlock = static_cast<CUnlockDialog*>(dialog);
        EXPECT_EQ(QString("Unlock topic"), dialog->windowTitle());
        NoUntranslatedKeys(dialog);
        EXPECT_EQ(QLineEdit::Password, unlock->PasswordEdit()->echoMode());
        EXPECT_EQ(unlock->PasswordEdit(), dialog->focusWidget());
        unlock->PasswordEdit()->setText("secret");
        dialog->accept();
    });
    std::u16string password;
    ASSERT_TRUE(RunUnlockDialog(nullptr, password));
    EXPECT_EQ(u"secret", password);
}

TEST_F(PanesTest, TransparencySliderValueAndPercent)
{
    // From the cases, the slider stands at 255 minus the value, and the value reads back as 255
    // minus the slider: 100 shows at 155, and moving to 128 gives 127. The label shows position ×
    // 100 / 255 in integer division, so 128 shows 50 (12800 / 255 ≈ 50.2).
    const struct {
        int value;    // set before the run
        int position; // where the slider then stands
        int movedTo;  // where the user moves it
        int result;   // the value after the move
        const char* percent;
    } cases[] = {
        {0, 255, 0, 255, "0"},
        {255, 0, 255, 0, "100"},
        {100, 155, 128, 127, "50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // A fresh dialog for each case, so each one starts from the m_nValue set before show.
        CTransparentDialog dialog;
        dialog.m_nValue = c.value;
        dialog.show();
        EXPECT_EQ(QString("Transparency"), dialog.windowTitle());
        EXPECT_EQ(c.position, dialog.Slider()->value());
        EXPECT_EQ(QString::number(c.position * 100 / 255), dialog.PercentLabel()->text());
        dialog.Slider()->setValue(c.movedTo);
        EXPECT_EQ(c.result, dialog.m_nValue);
        EXPECT_EQ(QString(c.percent), dialog.PercentLabel()->text());
        dialog.hide();
    }
    // Rejecting leaves alpha at 40 even though the slider moved to 0.
    int alpha = 40;
    WhenModal([](QDialog* dialog) {
        static_cast<CTransparentDialog*>(dialog)->Slider()->setValue(0);
        dialog->reject();
    });
    EXPECT_FALSE(RunTransparentDialog(nullptr, alpha));
    EXPECT_EQ(40, alpha);
    // Accepting with the slider at 55 gives 255 − 55 = 200.
    WhenModal([](QDialog* dialog) {
        static_cast<CTransparentDialog*>(dialog)->Slider()->setValue(55);
        dialog->accept();
    });
    EXPECT_TRUE(RunTransparentDialog(nullptr, alpha));
    EXPECT_EQ(200, alpha);
}

using AboutTest = LinksTest;

TEST_F(AboutTest, LinksVersionAndColours)
{
    CAboutDialog dialog;
    dialog.show();
    EXPECT_EQ(QString("About Brennic Pro"), dialog.windowTitle());
    EXPECT_EQ(QString("Brennic Pro version  4.1.218"), dialog.VersionLine()->text());
    EXPECT_EQ(QString("https://brennic.example/"), dialog.WebLink()->text());
    EXPECT_EQ(QString("https://brennic.example/"), dialog.WebLink()->Target());
    EXPECT_EQ(QString("support@brennic.example"), dialog.MailLink()->text());
    EXPECT_EQ(QString("mailto:support@brennic.example"), dialog.MailLink()->Target());
    EXPECT_EQ(bn::ui::rgb(255, 0, 0), dialog.WebLink()->TextColor());
    EXPECT_EQ(QColor(Qt::white), dialog.palette().color(QPalette::Window));
    // Renders the dialog and samples a pixel near the right edge at mid height, to check that the
    // drawn background is white and not only the palette entry.
    const QImage picture = dialog.grab().toImage();
    EXPECT_EQ(QColor(Qt::white), picture.pixelColor(picture.width() - 3, picture.height() / 2)) << "drawn on white";

    // Both links go to the opener in click order, mail first. After its click, the web link
    // reports rgb(0, 13, 0) as its text colour, and no message appears.
    dialog.MailLink()->Click();
    dialog.WebLink()->Click();
    EXPECT_EQ(QStringList({"mailto:support@brennic.example", "https://brennic.example/"}), opened);
    EXPECT_EQ(bn::ui::rgb(0, 13, 0), dialog.WebLink()->TextColor());
    EXPECT_TRUE(messages.texts.empty());
}

TEST_F(AboutTest, ALanguageFileCanReplaceBothAddresses)
{
    // A temporary language file that translates both addresses and the version label key.
    const std::filesystem::path file = std::filesystem::path(makeTempDir("language")) / "Other.xml";
    std::ofstream(file) << R"(<Language>
        <Item String="https://brennic.example/" Translation="https://brennic.example/fr/"/>
        <Item String="support@brennic.example" Translation="aide@brennic.example"/>
        <Item String="sBNVersion" Translation="Version"/></Language>)";
    // Loaded before the dialog is made, so the dialog's texts come out translated.
    translator.LoadLanguageFile(file);
    CAboutDialog dialog;
    dialog.show();
    EXPECT_EQ(QString("https://brennic.example/fr/"), dialog.WebLink()->Target());
    EXPECT_EQ(QString("aide@brennic.example"), dialog.MailLink()->text());
    // The mail target is built from the translated address with "mailto:" in front.
    EXPECT_EQ(QString("mailto:aide@brennic.example"), dialog.MailLink()->Target());
    // The version key's translation replaces the leading words, and the two spaces before the
    // number stay.
    EXPECT_EQ(QString("Version  4.1.218"), dialog.VersionLine()->text());
}

} // namespace
} // namespace bn::test
