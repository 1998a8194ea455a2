// A reminder's clock and the list's double click open the map in a main program: here one that
// only records what it is asked.
#include "Addins/Alarm/notify/CAlarmWindow.h"
#include "Addins/Alarm/notify/CNotifyFrame.h"
#include "NotifyFixture.h"

#include <QTest>
#include <QTreeWidget>

namespace
{

using bn::test::NotifyTest;

// Shared by the frame's program factory and every FakeProgram it makes. calls keeps each call in
// order, and starts counts factory calls, including those that return null.
struct ProgramLog {
    std::vector<std::string> calls;
    int starts = 0;
};

// Records each call instead of driving a program. alive and opens let a test make it seem closed
// or unable to open a map.
class FakeProgram final : public MainProgram
{
  public:
    explicit FakeProgram(ProgramLog& log) : m_log(log) {}
    bool IsAlive() override { return alive; }
    // When opens is false it fills why with a parse message and returns E_FAIL, as a map that will
    // not load would.
    HRESULT FileOpen(const std::u16string& path, std::u16string& why) override
    {
        m_log.calls.push_back("FileOpen " + std::filesystem::path(path).filename().string());
        why = opens ? u"" : u"Its XML is not well-formed.";
        return opens ? S_OK : E_FAIL;
    }
    HRESULT Quit() override
    {
        m_log.calls.push_back("Quit");
        return S_OK;
    }
    HRESULT ShowWindow() override
    {
        m_log.calls.push_back("ShowWindow");
        return S_OK;
    }
    HRESULT ShowTask(LONG id, const std::vector<LONG>& place) override
    {
        // place.at(0) throws on an empty place, so a topic shown with no position ends the test.
        m_log.calls.push_back("ShowTask " + std::to_string(id) + " at " + std::to_string(place.at(0)));
        return S_OK;
    }
    bool alive = true;
    bool opens = true;

  private:
    ProgramLog& m_log;
};

class OpenTopic : public NotifyTest
{
  protected:
    // Every test starts with one map holding tasks 5 and 9, listed before the frame is built.
    void SetUp() override
    {
        NotifyTest::SetUp();
        Settings(0, 1);
        map = Map("plan.bnp", Task(5, u"five") + Task(9, u"nine"));
        List({map});
        // The factory reads startable and opens on each call, so a test can change them between
        // clicks. last keeps the newest program so its flags can be changed after it starts.
        frame = std::make_unique<CNotifyFrame>([this]() -> std::shared_ptr<MainProgram> {
            ++log.starts;
            if (!startable) return nullptr;
            last = std::make_shared<FakeProgram>(log);
            last->opens = opens;
            return last;
        });
        ASSERT_TRUE(Settle(*frame));
    }
    // Clicks the clock of the pop-up of topic `id`; the calls the program got.
    std::vector<std::string> Clock(LONG id)
    {
        // Clears the log and the boxes first, so what is returned and shown belongs to this click
        // alone.
        log.calls.clear();
        boxes.shown.clear();
        // Only the first pop-up with a matching TopicId is clicked. If none matches, a failure is
        // recorded and no calls are returned.
        for (CAlarmWindow* window : frame->AlarmWindows())
            if (window->TopicId() == id) {
                QTest::mouseClick(window, Qt::LeftButton, {}, CAlarmWindow::ClockArea().center());
                EXPECT_TRUE(window->IsDestroyed()) << "the pop-up closes";
                return log.calls;
            }
        ADD_FAILURE() << "no pop-up of " << id;
        return {};
    }

    std::u16string map;
    ProgramLog log;
    bool startable = true, opens = true;
    std::shared_ptr<FakeProgram> last;
    std::unique_ptr<CNotifyFrame> frame;
    using Calls = std::vector<std::string>;
};

TEST_F(OpenTopic, TheClockOpensTheMapOnceAndShowsTheTopicInIt)
{
    EXPECT_EQ(Clock(5), (Calls{"FileOpen plan.bnp", "ShowWindow", "ShowTask 5 at 0"}));
    // The program found again may show another map by now: it opens this one again first.
    EXPECT_EQ(Clock(9), (Calls{"ShowWindow", "FileOpen plan.bnp", "ShowTask 9 at 1"}));
    // One start for both clicks: the program found again is reused.
    EXPECT_EQ(log.starts, 1);
    EXPECT_TRUE(boxes.shown.empty());

    // The user closed that program: a new one.
    last->alive = false;
    // Replay makes new pop-ups, since the clicked ones were destroyed. The next click finds the
    // program not alive and starts a second one.
    frame->ReplayAlarms();
    ASSERT_TRUE(Settle(*frame));
    EXPECT_EQ(Clock(5), (Calls{"FileOpen plan.bnp", "ShowWindow", "ShowTask 5 at 0"}));
    EXPECT_EQ(log.starts, 2);
}

TEST_F(OpenTopic, AMapThatDoesNotOpenOrAProgramThatDoesNotStartIsNamed)
{
    // The program started for it says why, shows nothing and is asked to end.
    opens = false;
    // A program started for this click that cannot open the map gets Quit and never ShowWindow.
    EXPECT_EQ(Clock(5), (Calls{"FileOpen plan.bnp", "Quit"}));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains(QString::fromStdU16String(map))) << boxes.shown[0].text.toStdString();
    EXPECT_TRUE(boxes.shown[0].text.contains("Its XML is not well-formed.")) << boxes.shown[0].text.toStdString();
    EXPECT_EQ(boxes.shown[0].caption, "Notify addin for BN 4.0 Pro");
    EXPECT_EQ(frame->CurrentProgram(), nullptr) << "no reference keeps it running";

    startable = false;
    // A factory returning null gives no calls and one box, and the pop-up still closes, so none
    // are left.
    EXPECT_EQ(Clock(9), Calls{});
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains("cannot be started")) << boxes.shown[0].text.toStdString();
    EXPECT_TRUE(frame->AlarmWindows().empty());
}

TEST_F(OpenTopic, AProgramFoundAgainThatCannotOpenTheMapIsLeftRunning)
{
    EXPECT_EQ(Clock(5), (Calls{"FileOpen plan.bnp", "ShowWindow", "ShowTask 5 at 0"}));
    // It holds the user's work by now: it is not asked to end.
    last->opens = false;
    // A reused program is shown before FileOpen, and its failure leads to no Quit.
    EXPECT_EQ(Clock(9), (Calls{"ShowWindow", "FileOpen plan.bnp"}));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains("Its XML is not well-formed.")) << boxes.shown[0].text.toStdString();
}

TEST_F(OpenTopic, AMapThatIsGoneIsNamedAndStartsNoProgram)
{
    // Moving the file away makes the map missing while the list still names it.
    std::filesystem::rename(bn::com::utf16ToUtf8(map), dir + "/moved.bnp");
    EXPECT_EQ(Clock(5), Calls{});
    // The missing file is found before the factory is ever called.
    EXPECT_EQ(log.starts, 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith("The map is gone")) << boxes.shown[0].text.toStdString();
    EXPECT_TRUE(boxes.shown[0].text.contains(QString::fromStdU16String(map))) << boxes.shown[0].text.toStdString();

    // So does a double click on its row.
    boxes.shown.clear();
    QTreeWidget* list = frame->List();
    list->setCurrentItem(list->topLevelItem(0));
    // Emitting the signal runs the frame's double-click handler without a real mouse event.
    emit list->itemDoubleClicked(list->topLevelItem(0), 0);
    EXPECT_EQ(log.starts, 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith("The map is gone")) << boxes.shown[0].text.toStdString();
}

TEST_F(OpenTopic, ADoubleClickOnARowOpensItsMapOnceAndThenBringsItForward)
{
    QTreeWidget* list = frame->List();
    list->setCurrentItem(list->topLevelItem(0));
    emit list->itemDoubleClicked(list->topLevelItem(0), 0);
    EXPECT_EQ(log.calls, (Calls{"FileOpen plan.bnp", "ShowWindow"}));
    log.calls.clear();
    // The same map again only brings the running program forward, with no second FileOpen and no
    // new start.
    frame->OpenTopicDocument(map);
    EXPECT_EQ(log.calls, Calls{"ShowWindow"});
    EXPECT_EQ(log.starts, 1);
}

} // namespace
