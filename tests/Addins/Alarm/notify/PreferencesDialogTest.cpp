/*
 * Checks CPreferencesDialog's controls and input checks, and the frame's OnPreferences, which
 * writes eight registry values and resets the refresh timer. Controls are found through Control by
 * object names that are their numeric ids. Each validation case builds a fresh dialog from one
 * config and clicks button 1, and a refused case keeps the dialog open with one error box. Frame
 * runs pass the modal dialog to a callback through a zero-delay timer queued before the dialog
 * opens, so the callback runs inside the dialog's own loop.
 */
#include "Addins/Alarm/notify/CNotifyFrame.h"
#include "Addins/Alarm/notify/CPreferencesDialog.h"
#include "NotifyFixture.h"
#include "platform/registry/Key.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

namespace
{

using bn::test::NotifyTest;

// Finds a child by its decimal id as object name. A miss records a non-fatal failure and returns
// null.
template <class W> W* Control(QWidget& dialog, int id)
{
    W* control = dialog.findChild<W*>(QString::number(id));
    EXPECT_NE(control, nullptr) << id;
    return control;
}

TEST_F(NotifyTest, PreferencesShowTheSettingsAndCheckThemOnOk)
{
    CAlarmConfig config(CAlarmConfig::Form::Notifier);
    config.Hot_key = 40; // beyond Z: none
    config.Transparency = 30;
    CPreferencesDialog dialog(config, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Preferences");
    EXPECT_EQ(Control<QLineEdit>(dialog, 1000)->text(), "0");
    EXPECT_EQ(Control<QLineEdit>(dialog, 1001)->text(), "1");
    EXPECT_EQ(Control<QLineEdit>(dialog, 1002)->text(), "60");
    EXPECT_EQ(Control<QLineEdit>(dialog, 1003)->text(), "8");
    EXPECT_TRUE(Control<QCheckBox>(dialog, 1004)->isChecked());
    EXPECT_EQ(Control<QCheckBox>(dialog, 1004)->text(), "Auto alarm after");
    EXPECT_EQ(Control<QCheckBox>(dialog, 1008)->text(), "Enable for individual topics");
    QComboBox* hotKey = Control<QComboBox>(dialog, 1005);
    // 27 entries: None, then the 26 letters, so index n is the nth letter, and 3 is C.
    ASSERT_EQ(hotKey->count(), 27);
    EXPECT_EQ(hotKey->itemText(0), "None");
    EXPECT_EQ(hotKey->itemText(1), "Ctrl - Shift - A");
    EXPECT_EQ(hotKey->itemText(26), "Ctrl - Shift - Z");
    EXPECT_EQ(hotKey->currentIndex(), 0);
    EXPECT_EQ(Control<QSlider>(dialog, 1006)->maximum(), 100);
    // The label follows the slider, so it shows the config's 30 on opening.
    EXPECT_EQ(Control<QLabel>(dialog, 1007)->text(), "30");
    // Digits only.
    QLineEdit* before = Control<QLineEdit>(dialog, 1000);
    before->clear();
    // The field drops the minus sign and the x as they are typed, leaving 42.
    QTest::keyClicks(before, "-4x2");
    EXPECT_EQ(before->text(), "42");

    struct Case {
        const char *count, *refresh, *show;
        bool autoAlarm, accepted;
    };
    // Fields are count, refresh, show and auto alarm. A zero or empty count or show is refused,
    // while a zero refresh is refused only with auto alarm on, as the fifth case shows.
    const Case cases[] = {
        {"0", "60", "8", true, false},  {"1", "60", "0", true, false}, {"1", "0", "8", true, false},
        {"", "60", "8", true, false},   {"1", "0", "8", false, true},  {"2", "5", "3", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.count) + "," + c.refresh + "," + c.show);
        CPreferencesDialog d(config, nullptr);
        boxes.shown.clear();
        Control<QLineEdit>(d, 1001)->setText(c.count);
        Control<QLineEdit>(d, 1002)->setText(c.refresh);
        Control<QLineEdit>(d, 1003)->setText(c.show);
        Control<QCheckBox>(d, 1004)->setChecked(c.autoAlarm);
        // The refresh field is enabled only while auto alarm is checked.
        EXPECT_EQ(Control<QLineEdit>(d, 1002)->isEnabled(), c.autoAlarm);
        d.show();
        // Button 1 is OK. The dialog is shown first so that isVisible tells whether OK closed it.
        Control<QPushButton>(d, 1)->click();
        EXPECT_EQ(d.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(d.isVisible(), !c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(boxes.shown.empty());
        } else {
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].text, "All parameters except the before due date must be greater then zero");
            EXPECT_EQ(boxes.shown[0].caption, "Notify addin for BN 4.0 Pro");
            EXPECT_EQ(boxes.shown[0].icon, bn::ui::MessageIcon::Error);
        }
    }
}

// Runs the frame's Preferences with `edit` doing what the user does in the dialog.
void RunPreferences(CNotifyFrame& frame, std::function<void(QDialog&)> edit)
{
    // Queued before OnPreferences opens its modal loop, it fires inside that loop while the dialog
    // is the active modal widget.
    QTimer::singleShot(0, [edit] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        edit(*dialog);
    });
    frame.OnPreferences();
}

TEST_F(NotifyTest, PreferencesOkWritesTheEightSettingsAndSetsThePeriod)
{
    CNotifyFrame frame;
    ASSERT_TRUE(Settle(frame));
    RunPreferences(frame, [](QDialog& d) {
        Control<QLineEdit>(d, 1000)->setText("0");
        Control<QLineEdit>(d, 1001)->setText("3");
        Control<QLineEdit>(d, 1002)->setText("15");
        Control<QLineEdit>(d, 1003)->setText("20");
        Control<QCheckBox>(d, 1008)->setChecked(false);
        Control<QComboBox>(d, 1005)->setCurrentIndex(3); // C
        Control<QSlider>(d, 1006)->setValue(40);
        Control<QPushButton>(d, 1)->click();
    });
    // 15 minutes in milliseconds, with the timer restarted on the new period.
    EXPECT_EQ(frame.RefreshTimer().interval(), 15 * 60000);
    EXPECT_TRUE(frame.RefreshTimer().isActive());
    bn::reg::Key key;
    // The values are read back from HKEY_CURRENT_USER under the settings key, and each must be a
    // REG_DWORD.
    ASSERT_EQ(key.open(HKEY_CURRENT_USER, CAlarmConfig::SettingsKey, KEY_READ), ERROR_SUCCESS);
    const std::pair<const char16_t*, DWORD> expected[] = {
        {u"Before_Due_Date", 0}, {u"Count_Of_Days", 3}, {u"Refresh_Every_Minutes", 15}, {u"Show_Alarm_Sec", 20},
        {u"Auto_Alarm", 1},      {u"Hot_key", 3},       {u"Transparency", 40},          {u"For_Individual", 0},
    };
    for (const auto& [name, value] : expected) {
        // size starts at sizeof data, so a larger value fails the query instead of overrunning
        // data.
        DWORD type = 0, data = 0, size = sizeof data;
        ASSERT_EQ(RegQueryValueEx(key.handle(), name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size), ERROR_SUCCESS);
        EXPECT_EQ(type, DWORD(REG_DWORD));
        EXPECT_EQ(data, value) << bn::com::utf16ToUtf8(name);
    }

    // Auto alarm off with no minutes: accepted, and the timer stops.
    RunPreferences(frame, [](QDialog& d) {
        Control<QCheckBox>(d, 1004)->setChecked(false);
        Control<QLineEdit>(d, 1002)->setText("0");
        Control<QPushButton>(d, 1)->click();
    });
    // With auto alarm off the timer stops, whatever the minutes.
    EXPECT_FALSE(frame.RefreshTimer().isActive());
    EXPECT_EQ(frame.Config().Auto_Alarm, 0u);

    // Cancel after moving the slider keeps the transparency.
    RunPreferences(frame, [](QDialog& d) {
        Control<QSlider>(d, 1006)->setValue(90);
        EXPECT_EQ(Control<QLabel>(d, 1007)->text(), "90");
        // Button 2 cancels, so the slider's 90 must not reach the config, which keeps the 40 from
        // the first run.
        Control<QPushButton>(d, 2)->click();
    });
    EXPECT_EQ(frame.Config().Transparency, 40u);
}

} // namespace
