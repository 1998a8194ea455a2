// The Find, Find next, Hyperlink and Go to URL commands: when they are offered, what their dialogs
// start from and what they change.
#include "Brennic/app/CommandIds.h"
#include "Brennic/core/CApplication.h"
#include "Brennic/panes/CFindDialog.h"
#include "Brennic/panes/CHyperlinkDialog.h"
#include "Brennic/treeview/TreeTaskText.h"
#include "TopicCommandsFixture.h"
#include "platform/com/Object.h"
#include "platform/ui/LinkOpen.h"
#include "platform/ui/Prompts.h"
#include "support/QtApp.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>

namespace bn::test
{
namespace
{

class TopicFindLinkTest : public TopicCommandsFixture
{
  protected:
    void SetUp() override
    {
        TopicCommandsFixture::SetUp();
        // Creates a real application and attaches the tree to it as its document, so that
        // Modified() reports what the commands change.
        ASSERT_EQ(S_OK, bn::com::createObject(&app));
        app->SetDocument(tree.get());
        // Replaces the fixture's commands with ones built on this application, since the Find,
        // link and modified-flag paths go through it.
        commands = std::make_unique<CTopicCommands>(*tree, app, params);
        // The previous message boxes are kept so that TearDown can put them back; until then every
        // box text is recorded in boxes.
        previousBoxes = bn::ui::installMessageBoxes(&boxes);
        bn::ui::setLaunchHandler([this](const QString& target, const QStringList& arguments) {
            launched.push_back((QStringList{target} + arguments).join('|').toStdString());
            return true;
        });
    }
    // Undoes SetUp in reverse order: the handlers go back first, then the commands are destroyed
    // before the application lets go of the document.
    void TearDown() override
    {
        bn::ui::setLaunchHandler({});
        bn::ui::installMessageBoxes(previousBoxes);
        commands.reset();
        app->SetDocument(nullptr);
        TopicCommandsFixture::TearDown();
    }
    bool Enabled(unsigned id)
    {
        bn::ui::CommandState state;
        EXPECT_TRUE(commands->onUpdate(id, state)) << id;
        return state.enabled;
    }
    // Runs `act` on the dialog the next command opens; without a dialog the test fails.
    template <class Dialog> void WhenDialog(std::function<void(Dialog*)> act)
    {
        // A zero-delay timer fires from the event loop that the command's modal dialog runs. This
        // lets act see the dialog while the command is still waiting inside it.
        QTimer::singleShot(0, [act] {
            auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
            ASSERT_NE(nullptr, dialog);
            act(dialog);
        });
    }
    bool Modified()
    {
        VARIANT_BOOL modified = VARIANT_FALSE;
        app->IsModified(&modified);
        return modified != VARIANT_FALSE;
    }
    UINT Mask(CTask* task)
    {
        // Starts at a value that is not 0, so a failed read cannot pass the test that expects the
        // mask to be 0.
        UINT mask = 99;
        task->get_ModifyMask(&mask);
        return mask;
    }

    // Makes sure a QApplication exists before any dialog is built.
    QApplication& application = qtApp();
    bn::com::CComPtr<CApplication> app;
    RecordingMessageBoxes boxes;
    bn::ui::MessageBoxes* previousBoxes = nullptr;
    std::vector<std::string> launched;
};

TEST_F(TopicFindLinkTest, WhenTheCommandsAreOffered)
{
    // With no topic, none of the four commands is offered.
    EXPECT_FALSE(Enabled(cmd::Find)) << "an empty map";
    EXPECT_FALSE(Enabled(cmd::FindNext));
    EXPECT_FALSE(Enabled(cmd::Hyperlink));
    EXPECT_FALSE(Enabled(cmd::GotoUrl));
    CTask* task = AddRoots(1)[0];
    tree->SelectRow(0, false);
    EXPECT_TRUE(Enabled(cmd::Find));
    EXPECT_FALSE(Enabled(cmd::FindNext)) << "nothing searched yet";
    EXPECT_TRUE(Enabled(cmd::Hyperlink));
    EXPECT_FALSE(Enabled(cmd::GotoUrl)) << "no link";
    task->SetHyperlink(bn::com::CComBSTR(u"https://x.org"), nullptr, nullptr);
    EXPECT_TRUE(Enabled(cmd::GotoUrl));
    // Locks the topic with no password; the Hyperlink command must then be off while the link
    // itself stays usable.
    task->SetLockInfo(VARIANT_TRUE, VARIANT_FALSE, nullptr);
    EXPECT_FALSE(Enabled(cmd::Hyperlink)) << "locked";
    EXPECT_TRUE(Enabled(cmd::GotoUrl)) << "a locked topic's link still opens";
    // Any search, even one that finds nothing, makes Find next available.
    tree->Find(u"1", {});
    EXPECT_TRUE(Enabled(cmd::FindNext));
}

TEST_F(TopicFindLinkTest, FindStartsFromTheLastSearchAndNeedsAPlaceToLook)
{
    std::vector<CTask*> roots = AddRoots(3);
    // Leaves search options behind that the dialog must start from: match case set and resources
    // cleared.
    tree->Find(u"", {true, false, true, false, true, true}); // kept from an earlier search
    WhenDialog<CFindDialog>([](CFindDialog* dialog) {
        EXPECT_TRUE(dialog->MatchCaseCheck()->isChecked());
        EXPECT_FALSE(dialog->ResourcesCheck()->isChecked());
        dialog->TextEdit()->setText("2");
        dialog->accept();
    });
    // Accepting with "2" makes the second root current.
    ASSERT_TRUE(commands->onCommand(cmd::Find));
    EXPECT_EQ(roots[1], tree->GetCurrentTask());

    WhenDialog<CFindDialog>([](CFindDialog* dialog) {
        EXPECT_EQ(QString("2"), dialog->TextEdit()->text());
        dialog->TextEdit()->setText("3");
        // With captions, categories and notes all cleared there is nowhere to search. The command
        // returns without moving, without keeping "3" and without a message.
        for (QCheckBox* place : {dialog->CaptionsCheck(), dialog->CategoriesCheck(), dialog->NotesCheck()})
            place->setChecked(false);
        dialog->accept();
    });
    commands->onCommand(cmd::Find);
    EXPECT_EQ(roots[1], tree->GetCurrentTask()) << "nowhere to look: nothing happens";
    EXPECT_EQ(u"2", tree->FindText());
    EXPECT_TRUE(boxes.texts.empty());

    // Find next repeats "2" from the second root, finds nothing further and says so once.
    ASSERT_TRUE(commands->onCommand(cmd::FindNext));
    EXPECT_EQ((std::vector<QString>{"sEndFind"}), boxes.texts);
}

TEST_F(TopicFindLinkTest, AHyperlinkChangeMarksTheDocumentModifiedAndIsAnnounced)
{
    CTask* task = AddRoots(1)[0];
    tree->SelectRow(0, false);
    task->SetHyperlink(bn::com::CComBSTR(u"https://old.org"), bn::com::CComBSTR(u"Old"), nullptr);
    // Clears the mask and checks the flag, so the later checks see only what the dialog does.
    task->put_ModifyMask(0);
    ASSERT_FALSE(Modified());

    WhenDialog<CHyperlinkDialog>([](CHyperlinkDialog* dialog) {
        EXPECT_EQ(QString("https://old.org"), dialog->TargetEdit()->text());
        dialog->TargetEdit()->setText("https://new.org");
        dialog->ArgumentsEdit()->setText("a b");
        // Cancel after editing: the edits must be dropped.
        dialog->reject();
    });
    ASSERT_TRUE(commands->onCommand(cmd::Hyperlink));
    EXPECT_FALSE(Modified()) << "Cancel changes nothing";

    WhenDialog<CHyperlinkDialog>([](CHyperlinkDialog* dialog) { dialog->accept(); });
    commands->onCommand(cmd::Hyperlink);
    EXPECT_FALSE(Modified()) << "OK without a change changes nothing";

    WhenDialog<CHyperlinkDialog>([](CHyperlinkDialog* dialog) {
        dialog->TargetEdit()->setText("https://new.org");
        dialog->ArgumentsEdit()->setText("a b");
        dialog->accept();
    });
    commands->onCommand(cmd::Hyperlink);
    bn::com::CComBSTR target, name, arguments;
    task->GetHyperlink(&target, &name, &arguments);
    // Only the target and arguments came from the dialog; the name stays "Old".
    EXPECT_EQ(u"https://new.org", target.view());
    EXPECT_EQ(u"Old", name.view());
    EXPECT_EQ(u"a b", arguments.view());
    EXPECT_TRUE(Modified());
    // The mask, set while the link changed, is back to 0 after the update is announced.
    EXPECT_EQ(0u, Mask(task)) << "the update was announced, which starts the mask afresh";
    // A link change is not an undo step.
    EXPECT_EQ(0u, Model()->UndoCount());

    ASSERT_TRUE(commands->onCommand(cmd::GotoUrl));
    // The arguments "a b" reach the launcher split into two.
    EXPECT_EQ((std::vector<std::string>{"https://new.org|a|b"}), launched);
}

TEST_F(TopicFindLinkTest, ALockedTopicKeepsItsLink)
{
    CTask* task = AddRoots(1)[0];
    tree->SelectRow(0, false);
    task->SetLockInfo(VARIANT_TRUE, VARIANT_FALSE, nullptr);
    bool dialogShown = false;
    // A repeating zero-interval timer accepts any modal dialog that appears, so a dialog shown by
    // mistake cannot block the test.
    QTimer closer; // owned here, so that it cannot fire in a later test
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialogShown = true;
            dialog->accept();
        }
    });
    closer.start(0);
    commands->onCommand(cmd::Hyperlink);
    closer.stop();
    EXPECT_FALSE(dialogShown);
    // The locked topic has no link before the command, and it still has none after.
    EXPECT_EQ(0u, TaskHyperlink(task).Length());
    EXPECT_FALSE(Modified());
}

} // namespace
} // namespace bn::test
