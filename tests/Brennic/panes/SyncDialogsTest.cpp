// The document-mode, synchronisation and autosave dialogs.
#include "common/RegistrySwitch.h"
#include "Brennic/panes/CAutosaveDialog.h"
#include "Brennic/panes/CDocumentStyle.h"
#include "Brennic/panes/CSyncDialog.h"
#include "PanesFixture.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>

#include <fstream>

namespace bn::test
{
namespace
{

// Tests for the document-mode, synchronise and autosave dialogs, which take their starting state
// from `params` and, for the document mode, from the SyncOnlyOneMap registry switch. The two
// helpers read and plant that switch under the settings key, and each test sets the switch and
// `params` before constructing a dialog. The countdown is driven either by calling Tick() directly
// or by a short real tick interval. For the synchronise and autosave dialogs, the callback given
// to WhenModal acts on the dialog that the following Run call opens.
std::optional<std::u16string> SyncOnlyOneMap()
{
    return ReadRegistrySwitch(kBrennicSettingsKey, u"SyncOnlyOneMap");
}

// Stores the text exactly as given, so a test can plant values other than TRUE or FALSE.
void SetSyncOnlyOneMap(const char16_t* text)
{
    reg::Key key;
    ASSERT_EQ(ERROR_SUCCESS, key.create(HKEY_LOCAL_MACHINE, kBrennicSettingsKey));
    ASSERT_EQ(ERROR_SUCCESS, key.setString(u"SyncOnlyOneMap", text));
}

TEST_F(PanesTest, TheDocumentModeDialogCountsDownAndKeepsThePreselectedMode)
{
    SetSyncOnlyOneMap(u"TRUE");
    // The registry says TRUE while `params` holds 0, so the final check for 1 shows that accepting
    // copies the chosen mode into `params`.
    params.SyncOnlyOneMap = 0;
    CDocumentStyle dialog;
    dialog.show();
    EXPECT_EQ(QString("Document mode"), dialog.windowTitle());
    EXPECT_TRUE(dialog.SingleButton()->isChecked());
    EXPECT_TRUE(dialog.TimerRunning());
    QStringList shown{dialog.CountdownLabel()->text()};
    // The first label plus four ticks gives the five labels from 5 sec. down to 1 sec.; the fifth
    // tick, at the next step, ends the countdown and accepts.
    for (int i = 0; i < 4; ++i) {
        dialog.Tick();
        shown << dialog.CountdownLabel()->text();
    }
    EXPECT_EQ(QStringList({"5 sec.", "4 sec.", "3 sec.", "2 sec.", "1 sec."}), shown);
    EXPECT_TRUE(dialog.isVisible());
    dialog.Tick();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(QDialog::Accepted, dialog.result());
    EXPECT_FALSE(dialog.TimerRunning());
    EXPECT_EQ(u"TRUE", SyncOnlyOneMap());
    EXPECT_EQ(1, params.SyncOnlyOneMap);
}

TEST_F(PanesTest, TheDocumentModeDialogClosesItselfOnItsTimer)
{
    // Anything but exactly "TRUE" preselects several maps; the real timer ends the dialog.
    SetSyncOnlyOneMap(u"true");
    params.SyncOnlyOneMap = 1;
    CDocumentStyle dialog;
    // A short tick interval lets the real countdown finish exec() well inside the 5000 ms bound
    // checked below.
    dialog.SetTickInterval(5);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(QDialog::Accepted, dialog.exec());
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(dialog.MultipleButton()->isChecked());
    // Lower-case true preselected several maps, so accepting stores FALSE and sets `params` to 0.
    EXPECT_EQ(u"FALSE", SyncOnlyOneMap());
    EXPECT_EQ(0, params.SyncOnlyOneMap);
}

TEST_F(PanesTest, CancellingTheDocumentModeStoresNothingAndStopsTheCountdown)
{
    params.SyncOnlyOneMap = 1;
    CDocumentStyle dialog;
    dialog.show();
    EXPECT_TRUE(dialog.MultipleButton()->isChecked()) << "no switch: several maps";
    dialog.Tick();
    dialog.reject();
    EXPECT_FALSE(dialog.TimerRunning());
    // No switch is planted in this test, and cancelling must not create one.
    EXPECT_FALSE(SyncOnlyOneMap().has_value());
    EXPECT_EQ(1, params.SyncOnlyOneMap);
}

TEST_F(PanesTest, ADocumentModeTheRegistryDoesNotTakeIsToldAndChangesNothing)
{
    const std::string blocker = makeTempDir("blocked") + "/file";
    std::ofstream(blocker) << "x";
    registry.use(blocker + "/registry"); // a folder below a file can never be made
    params.SyncOnlyOneMap = 0;
    CDocumentStyle dialog;
    dialog.show();
    // Picking the single mode and accepting must still accept, but `params` keeps 0 and exactly
    // one message explains the failure.
    dialog.SingleButton()->click();
    dialog.accept();
    EXPECT_EQ(QDialog::Accepted, dialog.result()) << "the connection goes on in the mode stored before";
    EXPECT_EQ(0, params.SyncOnlyOneMap);
    ASSERT_EQ(1u, messages.texts.size());
    EXPECT_TRUE(messages.texts[0].startsWith("The document mode could not be stored"))
        << messages.texts[0].toStdString();
}

TEST_F(PanesTest, TheSyncDialogAnswersTheDirection)
{
    bool towardsHost = false;
    WhenModal([](QDialog* dialog) {
        EXPECT_EQ(QString("Synchronise"), dialog->windowTitle());
        EXPECT_TRUE(VisibleTexts(dialog).contains("MindManager"));
        dialog->accept();
    });
    EXPECT_TRUE(RunSyncDialog(nullptr, towardsHost));
    EXPECT_TRUE(towardsHost) << "untouched, the map goes to MindManager";

    WhenModal([](QDialog* dialog) {
        static_cast<CSyncDialog*>(dialog)->ProgramButton()->click();
        dialog->accept();
    });
    EXPECT_TRUE(RunSyncDialog(nullptr, towardsHost));
    EXPECT_FALSE(towardsHost);

    // Set to true before rejecting, so the check after it shows that a rejection leaves the flag
    // as it was instead of writing false.
    towardsHost = true;
    WhenModal([](QDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(RunSyncDialog(nullptr, towardsHost));
    EXPECT_TRUE(towardsHost);
}

TEST_F(PanesTest, TheAutosaveDialog)
{
    params.EnableAutosave = 0;
    // Autosave is off with 9 minutes, so the dialog opens showing 9 in a disabled edit, and
    // ticking the box enables it.
    params.AutosaveMinutes = 9;
    int timerUpdates = 0;
    WhenModal([](QDialog* dialog) {
        auto* autosave = static_cast<CAutosaveDialog*>(dialog);
        EXPECT_EQ(QString("9"), autosave->IntervalEdit()->text());
        EXPECT_FALSE(autosave->IntervalEdit()->isEnabled()) << "set when the dialog opens";
        autosave->AutosaveCheck()->click();
        EXPECT_TRUE(autosave->IntervalEdit()->isEnabled());
        autosave->IntervalEdit()->setText("0");
        dialog->accept();
    });
    EXPECT_TRUE(RunAutosaveDialog(nullptr, [&] { ++timerUpdates; }));
    EXPECT_EQ(1, params.EnableAutosave);
    EXPECT_EQ(1, params.AutosaveMinutes) << "0 or less becomes 1";
    EXPECT_EQ(1, timerUpdates);

    WhenModal([](QDialog* dialog) {
        static_cast<CAutosaveDialog*>(dialog)->IntervalEdit()->setText("30");
        dialog->reject();
    });
    // Rejecting after typing 30 keeps 1 minute and does not call the timer callback, so the count
    // stays at 1.
    EXPECT_FALSE(RunAutosaveDialog(nullptr, [&] { ++timerUpdates; }));
    EXPECT_EQ(1, params.AutosaveMinutes);
    EXPECT_EQ(1, timerUpdates);
}

} // namespace
} // namespace bn::test
