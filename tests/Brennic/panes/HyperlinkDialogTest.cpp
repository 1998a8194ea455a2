// The hyperlink dialog: schemes, the name that defaults to the target, browsing for a file.
#include "Brennic/notes/CRTFEditControl.h"
#include "Brennic/notes/INotesEditorDialogs.h"
#include "Brennic/panes/CHyperlinkDialog.h"
#include "platform/richtext/RichTextControl.h"
#include "PanesFixture.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <algorithm>

namespace bn::test
{
namespace
{

TEST_F(PanesTest, SchemesReplaceTheKnownSchemesAtTheStart)
{
    const struct {
        const char* target;
        const char* scheme;
        const char* result;
    } cases[] = {
        {"http://x", "https://", "https://x"},
        {"file://c", "ftp://", "ftp://c"},
        {"HTTP://x", "ftp://", "ftp://HTTP://x"},  // compared case-sensitively
        {"http://https://x", "ftp://", "ftp://x"}, // both, in their order
        {"https://http://x", "ftp://", "ftp://http://x"},
        {"x.org", "http://", "http://x.org"},
        {"mailto://a@b", "mailto:", "mailto:a@b"},
        {"mailto:a@b", "http://", "http://a@b"},
        {"", "news://", "news://"},
    };
    // One dialog serves all the cases, which is fine because each case overwrites the target
    // before applying its scheme.
    CHyperlinkDialog dialog;
    for (const auto& c : cases) {
        dialog.TargetEdit()->setText(c.target);
        dialog.SetScheme(c.scheme);
        EXPECT_EQ(QString(c.result), dialog.TargetEdit()->text()) << c.target << " + " << c.scheme;
    }
}

TEST_F(PanesTest, TheSchemeMenuSetsTheScheme)
{
    CHyperlinkDialog dialog;
    std::unique_ptr<QMenu> menu(dialog.CreateSchemeMenu(&dialog));
    QStringList texts;
    // Separators are recorded as "-" so the expected list shows the split: three common schemes,
    // then six more.
    for (QAction* item : menu->actions())
        texts << (item->isSeparator() ? QString("-") : item->text());
    EXPECT_EQ(QStringList({"http://", "ftp://", "mailto:", "-", "https://", "news://", "gopher://", "snews://",
                           "telnet://", "file://"}),
              texts);
    // The mailto: action carries a numeric command id in its bnCommandId property.
    EXPECT_EQ(32924u, menu->actions()[2]->property("bnCommandId").toUInt());
    dialog.TargetEdit()->setText("http://x.org");
    menu->actions()[4]->trigger();
    EXPECT_EQ(QString("https://x.org"), dialog.TargetEdit()->text());
}

TEST_F(PanesTest, OkReadsTheFieldsAndAnEmptyNameTakesTheTarget)
{
    QString target = "http://old", name = "Old", arguments = "-a";
    // The callback given to WhenModal acts on the dialog that the following RunHyperlinkDialog
    // shows. It checks the starting fields, edits them and ends the dialog.
    WhenModal([](QDialog* dialog) {
        auto* link = static_cast<CHyperlinkDialog*>(dialog);
        EXPECT_EQ(QString("Hyperlink"), dialog->windowTitle());
        EXPECT_EQ(QString("http://old"), link->TargetEdit()->text());
        EXPECT_EQ(QString("Old"), link->NameEdit()->text());
        // No visible text may begin with "di", the same check the options tests use to find
        // untranslated texts.
        for (const QString& text : VisibleTexts(dialog))
            EXPECT_FALSE(text.startsWith("di")) << text.toStdString();
        // The help says what a link with arguments does: links start no programs.
        const QStringList texts = VisibleTexts(dialog);
        const auto help =
            std::find_if(texts.begin(), texts.end(), [](const QString& t) { return t.contains("browse button"); });
        ASSERT_NE(help, texts.end());
        EXPECT_FALSE(help->contains("program that the link starts")) << help->toStdString();
        EXPECT_TRUE(help->contains("never started from a link")) << help->toStdString();
        // The address, the name and the arguments start at one edge, whatever their labels' widths.
        const int left = link->TargetEdit()->mapTo(dialog, QPoint()).x();
        EXPECT_EQ(left, link->NameEdit()->mapTo(dialog, QPoint()).x());
        EXPECT_EQ(left, link->ArgumentsEdit()->mapTo(dialog, QPoint()).x());
        link->TargetEdit()->setText("https://new.org");
        // Clearing the name exercises the rule that an empty name takes the target on OK.
        link->NameEdit()->clear();
        link->ArgumentsEdit()->setText("--x");
        dialog->accept();
    });
    // target, name and arguments go both ways: they fill the fields first and receive the fields'
    // texts on accept, and the call returns true for OK.
    ASSERT_TRUE(RunHyperlinkDialog(nullptr, target, name, arguments));
    EXPECT_EQ(QString("https://new.org"), target);
    EXPECT_EQ(QString("https://new.org"), name);
    EXPECT_EQ(QString("--x"), arguments);

    // Empty stays empty; Cancel leaves the caller's texts.
    WhenModal([](QDialog* dialog) {
        static_cast<CHyperlinkDialog*>(dialog)->TargetEdit()->clear();
        static_cast<CHyperlinkDialog*>(dialog)->NameEdit()->clear();
        dialog->accept();
    });
    // With target and name both cleared, the name has nothing to take, so both come back empty.
    ASSERT_TRUE(RunHyperlinkDialog(nullptr, target, name, arguments));
    EXPECT_EQ(QString(), target);
    EXPECT_EQ(QString(), name);
    target = "kept";
    WhenModal([](QDialog* dialog) {
        static_cast<CHyperlinkDialog*>(dialog)->TargetEdit()->setText("changed");
        dialog->reject();
    });
    // Reject gives false and leaves the caller's strings, even though the target field was edited.
    EXPECT_FALSE(RunHyperlinkDialog(nullptr, target, name, arguments));
    EXPECT_EQ(QString("kept"), target);
}

TEST_F(PanesTest, BrowsingPutsAPlainPathIntoTheTarget)
{
    CHyperlinkDialog dialog;
    dialog.TargetEdit()->setText("http://x");
    dialog.BrowseButton()->click(); // cancelled
    EXPECT_EQ(QString("http://x"), dialog.TargetEdit()->text());
    // The first click got no answer from the fixture's file chooser, so it counts as cancelled.
    // Its one recorded request offered the single "All files (*)" filter.
    ASSERT_EQ(1u, files.requests.size());
    EXPECT_EQ(QStringList{"All files (*)"}, files.requests[0].filters);
    // A path containing a space comes back exactly as chosen, with no scheme added.
    files.answer = "/home/me/plan 2.txt";
    dialog.BrowseButton()->click();
    EXPECT_EQ(QString("/home/me/plan 2.txt"), dialog.TargetEdit()->text());
}

TEST_F(PanesTest, TheNotesEditorsLinkCommandOpensThisDialog)
{
    // Routes the notes editor's link command to this dialog. SetNotesHyperlinkDialog({}) below
    // resets it to empty once the command has run.
    UseHyperlinkDialogInNotes();
    CRTFEditControl editor;
    editor.SetRtfText("plain words");
    editor.Control()->selectRange(0, 6, 0, 11);
    bool shown = false;
    WhenModal([&](QDialog* dialog) {
        auto* link = dynamic_cast<CHyperlinkDialog*>(dialog);
        ASSERT_NE(nullptr, link);
        shown = true;
        EXPECT_EQ(QString("words"), link->NameEdit()->text());
        link->TargetEdit()->setText("x.org");
        link->SetScheme("https://");
        dialog->accept();
    });
    editor.onCommand(CRTFEditControl::ID_HYPERLINK);
    SetNotesHyperlinkDialog({});
    EXPECT_TRUE(shown);
    EXPECT_TRUE(editor.GetRtfText().contains("HYPERLINK \"https://x.org\"")) << editor.GetRtfText().toStdString();
}

} // namespace
} // namespace bn::test
