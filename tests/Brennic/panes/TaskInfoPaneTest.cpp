// The properties pane offscreen: the value mappings, filling without feedback, and each user edit
// reaching the dispatcher's side with the right value.
#include "Brennic/panes/CTaskInfo.h"
#include "Brennic/panes/ITaskInfoEdits.h"
#include "platform/com/Date.h"
#include "support/QtApp.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <sstream>

namespace
{

class RecordingEdits final : public ITaskInfoEdits
{
  public:
    void ChangeTaskStartDate(DATE d) override { Log("start", d); }
    void ChangeTaskEndDate(DATE d) override { Log("end", d); }
    void ChangeDuration(double v) override { Log("duration", v); }
    void ChangeDurationUnit(LONG u) override { Log("unit", u); }
    void ChangePriority(LONG p) override { Log("priority", p); }
    void ChangePercentComplete(LONG p) override { Log("percent", p); }
    void ChangeResources(const std::u16string& t) override { Log("resources", std::string(t.begin(), t.end())); }
    void ChangeCategories(const std::u16string& t) override { Log("categories", std::string(t.begin(), t.end())); }
    void ResourcesTyped() override { calls.push_back("resourcesTyped"); }
    void CategoriesTyped() override { calls.push_back("categoriesTyped"); }

    template <class T> void Log(const char* name, T value)
    {
        std::ostringstream line;
        line << name << " " << value;
        calls.push_back(line.str());
    }
    std::vector<std::string> calls;
};

class TaskInfoPaneTest : public ::testing::Test, public bn::test::QtAppFirst
{
  protected:
    void Show()
    {
        pane.show();
        pane.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&pane));
    }
    RecordingEdits edits;
    CTaskInfo pane{&edits, nullptr};
};

TEST_F(TaskInfoPaneTest, PercentItemsAndValuesMapBothWays)
{
    const struct {
        LONG percent;
        int item;
    } shown[] = {{-1, 0}, {-5, 0}, {0, 1}, {5, 2}, {37, 8}, {95, 20}, {100, 21}, {250, 21}};
    for (const auto& c : shown)
        EXPECT_EQ(CTaskInfo::PercentItem(c.percent), c.item) << c.percent;
    EXPECT_EQ(CTaskInfo::PercentOfItem(0), -5);
    EXPECT_EQ(CTaskInfo::PercentOfItem(8), 35);
    EXPECT_EQ(CTaskInfo::PercentOfItem(21), 100);
    ASSERT_EQ(pane.PercentCombo()->count(), 22);
    EXPECT_EQ(pane.PercentCombo()->itemText(0), "None");
    EXPECT_EQ(pane.PercentCombo()->itemText(8), "35%");
    EXPECT_EQ(pane.PriorityCombo()->count(), 10);
    EXPECT_TRUE(pane.PriorityCombo()->itemIcon(0).isNull());
    EXPECT_FALSE(pane.PriorityCombo()->itemIcon(9).isNull());
}

TEST_F(TaskInfoPaneTest, DatesOfZeroShowTodayAndOthersRoundTrip)
{
    EXPECT_EQ(CTaskInfo::DateTimeOf(0), QDateTime(QDate::currentDate(), QTime(0, 0)));
    const DATE date = *bn::com::dateFromParts({2024, 2, 29, 12, 0, 0, 0});
    EXPECT_EQ(CTaskInfo::DateTimeOf(date), QDateTime(QDate(2024, 2, 29), QTime(12, 0)));
    EXPECT_EQ(CTaskInfo::DateOf(CTaskInfo::DateTimeOf(date)), date);
}

TEST_F(TaskInfoPaneTest, FillingThePaneReportsNothing)
{
    pane.SetStartDate(45000);
    pane.SetEndDate(45001);
    pane.SetDurationUnit(1);
    pane.SetDuration(1.5);
    pane.SetPriority(3);
    pane.SetPercentComplete(37);
    pane.SetResources(u"Ann");
    pane.SetCategories(u"Home");
    EXPECT_TRUE(edits.calls.empty());
    EXPECT_EQ(pane.DurationEdit()->text(), "1"); // cut to an integer
    EXPECT_EQ(pane.SpinPosition(), 1);
    EXPECT_TRUE(pane.DaysButton()->isChecked());
    EXPECT_EQ(pane.PercentCombo()->currentText(), "35%");
    EXPECT_EQ(pane.PriorityCombo()->currentIndex(), 3);
    EXPECT_EQ(pane.ResourcesEdit()->toPlainText(), "Ann");
    pane.SetDurationUnit(2); // weeks: the buttons stay as they are
    EXPECT_TRUE(pane.DaysButton()->isChecked());
    EXPECT_FALSE(pane.HoursButton()->isChecked());
}

TEST_F(TaskInfoPaneTest, UserEditsReachTheDispatcher)
{
    Show();
    pane.PriorityCombo()->activated(4);
    pane.PercentCombo()->activated(0);
    pane.PercentCombo()->activated(21);
    pane.HoursButton()->click();
    pane.DaysButton()->click();
    EXPECT_EQ(edits.calls, (std::vector<std::string>{"priority 4", "percent -5", "percent 100", "unit 0", "unit 1"}));

    // Every keystroke of the duration is passed on; an empty text is 0; the spin steps the edit.
    edits.calls.clear();
    pane.DurationEdit()->setFocus();
    pane.DurationEdit()->clear();
    QTest::keyClicks(pane.DurationEdit(), "16");
    pane.SpinUp()->click();
    EXPECT_EQ(edits.calls, (std::vector<std::string>{"duration 0", "duration 1", "duration 16", "duration 17"}));
    EXPECT_EQ(pane.DurationEdit()->text(), "17");
}

// Each picker reports its own date and changes no other: what the other date becomes is the
// model's rule, and the dispatcher shows the result.
TEST_F(TaskInfoPaneTest, EachDatePickerReportsItsOwnDateOnly)
{
    pane.SetStartDate(45010);
    pane.SetEndDate(45020);
    pane.StartPicker()->setDateTime(CTaskInfo::DateTimeOf(45030));
    EXPECT_EQ(CTaskInfo::DateOf(pane.DuePicker()->dateTime()), 45020);
    pane.DuePicker()->setDateTime(CTaskInfo::DateTimeOf(45000));
    EXPECT_EQ(CTaskInfo::DateOf(pane.StartPicker()->dateTime()), 45030);
    EXPECT_EQ(edits.calls, (std::vector<std::string>{"start 45030", "end 45000"}));
}

// A date typed digit by digit is reported once, when the field is left, and a date typed but not
// yet left goes in when the edits are collected (a command, another topic).
TEST_F(TaskInfoPaneTest, ATypedDateIsReportedWhenItIsComplete)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); // days first
    CTaskInfo british(&edits, nullptr);
    QLocale::setDefault(previous);
    british.SetStartDate(CTaskInfo::DateOf(QDateTime(QDate(2001, 3, 15), QTime(0, 0))));
    british.SetEndDate(CTaskInfo::DateOf(QDateTime(QDate(2001, 3, 15), QTime(0, 0))));
    british.show();
    british.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&british));
    british.DuePicker()->setFocus(Qt::TabFocusReason); // the day is selected
    QTest::keyClicks(british.DuePicker(), "20");
    EXPECT_EQ(edits.calls, std::vector<std::string>{}) << "nothing while typing";
    british.ReportTypedValues();
    const DATE twentieth = CTaskInfo::DateOf(QDateTime(QDate(2001, 3, 20), QTime(0, 0)));
    EXPECT_EQ(edits.calls, std::vector<std::string>{"end " + std::to_string(LONG(twentieth))});
    british.StartPicker()->setFocus(Qt::TabFocusReason);
    british.ReportTypedValues();
    EXPECT_EQ(edits.calls.size(), 1u) << "the date is reported once";
}

TEST_F(TaskInfoPaneTest, TextsBeginTheEditWhenTypedAndAreStoredWhenLeft)
{
    Show();
    pane.ResourcesEdit()->setFocus();
    QTest::keyClicks(pane.ResourcesEdit(), "Jo");
    pane.CategoriesEdit()->setFocus(); // the resources edit loses the focus
    QTest::keyClicks(pane.CategoriesEdit(), "X");
    pane.DurationEdit()->setFocus();
    EXPECT_EQ(edits.calls, (std::vector<std::string>{"resourcesTyped", "resourcesTyped", "resources Jo",
                                                     "categoriesTyped", "categories X"}));
}

// Resources or categories longer than the field shows show their first part, read-only, and are never
// reported back (which would cut them); a short text afterwards is editable again.
TEST_F(TaskInfoPaneTest, ATextTooLongForItsFieldIsShownCutAndNeverReported)
{
    Show();
    const std::u16string longText(5000, u'x');
    pane.SetResources(longText);
    pane.SetCategories(longText);
    for (QPlainTextEdit* edit : {pane.ResourcesEdit(), pane.CategoriesEdit()}) {
        EXPECT_TRUE(edit->isReadOnly());
        EXPECT_EQ(edit->toPlainText(), QString(1000, QChar(u'x')) + QChar(0x2026));
        EXPECT_FALSE(edit->toolTip().isEmpty());
    }
    pane.ResourcesEdit()->setFocus();
    QTest::keyClicks(pane.ResourcesEdit(), "X");
    pane.CategoriesEdit()->setFocus();
    pane.ReportTypedValues();
    EXPECT_EQ(std::vector<std::string>{}, edits.calls);

    pane.SetCategories(u"Home");
    EXPECT_FALSE(pane.CategoriesEdit()->isReadOnly());
    EXPECT_TRUE(pane.CategoriesEdit()->toolTip().isEmpty());
}

TEST_F(TaskInfoPaneTest, DisablingCoversTheTenControls)
{
    pane.DisableControls();
    for (QWidget* w : std::initializer_list<QWidget*>{
             pane.PriorityCombo(), pane.PercentCombo(), pane.StartPicker(), pane.DuePicker(), pane.DurationEdit(),
             pane.HoursButton(), pane.DaysButton(), pane.ResourcesEdit(), pane.CategoriesEdit(), pane.SpinUp()})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    pane.EnableControls();
    EXPECT_TRUE(pane.DurationEdit()->isEnabled());
}

} // namespace

namespace
{

// Each date of the year fits the picker's text field beside the calendar button, in the default
// font and in a larger one.
TEST(TaskInfoPaneLook, EveryDateOfTheYearFitsThePickers)
{
    bn::test::qtApp();
    const QFont original = QApplication::font();
    for (const int points : {0, 14}) {
        QFont font = original;
        if (points) font.setPointSize(points);
        QApplication::setFont(font);
        CTaskInfo pane(nullptr, nullptr);
        pane.resize(600, 500);
        pane.show();
        for (QDateTimeEdit* picker : {pane.StartPicker(), pane.DuePicker()}) {
            const QLineEdit* field = picker->findChild<QLineEdit*>();
            ASSERT_NE(field, nullptr);
            const QFontMetrics metrics(picker->font());
            const int year = QDate::currentDate().year();
            for (QDate day(year, 1, 1); day.year() == year; day = day.addDays(1)) {
                const QString text = picker->locale().toString(day, picker->displayFormat());
                if (metrics.horizontalAdvance(text) > field->width() - 4) { // the field's own margins
                    ADD_FAILURE() << text.toStdString() << " is wider than " << field->width() << " at " << points;
                    break;
                }
            }
        }
    }
    QApplication::setFont(original);
}

} // namespace
