/*
 * Checks AlarmReplay, which on each Replay() compares the marked topics of the listed maps with
 * the pop-ups it holds. It opens new pop-ups through an AlarmPopups factory and closes pop-ups
 * through their own Close. FakePopups logs each open and FakePopup each close in one shared log,
 * so a test reads back what a replay did, in order. The Replay fixture writes settings, rewrites
 * and lists a single map, moves the fixed clock to a chosen day and replays. config, popups and
 * replay are declared in that order, because replay is built from the other two.
 */
#include "Addins/Alarm/common/AlarmReplay.h"
#include "AlarmFixture.h"

namespace
{

using bn::test::kToday;
using bn::test::Marked;

class FakePopup final : public AlarmPopup
{
  public:
    // The log is held by reference, so every pop-up writes into its factory's log, which must
    // outlive them.
    FakePopup(const AlarmTopicEntry& topic, std::vector<std::string>& log)
        : m_path(topic.documentPath), m_id(topic.topicId), m_due(topic.dueDate), m_caption(topic.caption), m_log(log)
    {
    }
    const std::u16string& Path() const override { return m_path; }
    LONG TopicId() const override { return m_id; }
    DATE DueDate() const override { return m_due; }
    // Lets a replay move an open pop-up's due date when its topic's date changes.
    void SetDueDate(DATE due) override { m_due = due; }
    bool IsClosed() const override { return m_closed; }
    // Only closes made by the replay are logged; CloseByUser is not, so the log shows the replay's
    // own actions.
    void Close() override
    {
        m_log.push_back("close " + bn::com::utf16ToUtf8(m_caption));
        m_closed = true;
    }
    // What the user does: closes it from its close box.
    void CloseByUser() { m_closed = true; }

  private:
    std::u16string m_path;
    LONG m_id;
    DATE m_due;
    std::u16string m_caption;
    std::vector<std::string>& m_log;
    bool m_closed = false;
};

class FakePopups final : public AlarmPopups
{
  public:
    std::unique_ptr<AlarmPopup> Create(const AlarmTopicEntry& topic) override
    {
        log.push_back("open " + bn::com::utf16ToUtf8(topic.caption));
        return std::make_unique<FakePopup>(topic, log);
    }
    std::vector<std::string> log;
};

class Replay : public bn::test::AlarmTest
{
  protected:
    void SetUp() override
    {
        AlarmTest::SetUp();
        map = PathOf("map.bnp");
    }
    // Written through a separate config. By the table below, a topic alarms from `before` days
    // ahead of its due day for `count` days. For_Individual 0 gives one pop-up per map.
    void Settings(DWORD before, DWORD count, DWORD individual = 1)
    {
        CAlarmConfig settings(CAlarmConfig::Form::Notifier);
        settings.Before_Due_Date = before;
        settings.Count_Of_Days = count;
        settings.For_Individual = individual;
        ASSERT_TRUE(settings.WriteSettings());
    }
    // Rewrites the map with `tasks` and lists it.
    void Map(const std::u16string& tasks)
    {
        std::filesystem::remove(bn::com::utf16ToUtf8(map));
        bn::test::WriteMap(bn::com::utf16ToUtf8(map), tasks);
        ASSERT_TRUE(config.AddToFileList(map));
    }
    static std::u16string Task(int id, const std::u16string& name, const std::u16string& end, bool marked = true)
    {
        return u"<task id=\"" + bn::com::utf8ToUtf16(std::to_string(id)) + u"\" name=\"" + name + u"\" end=\"" + end +
               u"\">" + (marked ? Marked() : u"") + u"</task>";
    }
    // The pop-ups opened and closed by one replay on `day`.
    std::vector<std::string> ReplayOn(DATE day)
    {
        SetToday(day);
        popups.log.clear();
        replay.Replay();
        return popups.log;
    }
    // at() throws past the end; the cast holds because every pop-up comes from FakePopups.
    FakePopup& Popup(size_t i) { return static_cast<FakePopup&>(*replay.Popups().at(i)); }

    std::u16string map;
    CAlarmConfig config{CAlarmConfig::Form::Notifier};
    FakePopups popups;
    AlarmReplay replay{config, popups};
    using Log = std::vector<std::string>;
};

TEST_F(Replay, ATopicAlarmsOnTheDaysOfItsPeriod)
{
    // 14/12/2026 is kToday.
    struct Case {
        DWORD before, count;
        DATE day;
        bool alarms;
    };
    // With before 2 and count 3, a topic due kToday alarms on kToday - 2, - 1 and kToday, and not
    // on - 3 or + 1. Before 1 with count 1 alarms only on the day before.
    const Case cases[] = {
        {0, 1, kToday, true},      {0, 1, kToday + 1, false}, {0, 1, kToday - 1, false},
        {2, 3, kToday - 3, false}, {2, 3, kToday - 2, true},  {2, 3, kToday - 1, true},
        {2, 3, kToday, true},      {2, 3, kToday + 1, false}, {1, 1, kToday - 1, true},
        {1, 1, kToday, false},
    };
    Map(Task(1, u"due", u"14/12/2026"));
    for (const Case& c : cases) {
        Settings(c.before, c.count);
        // Starting each case without pop-ups, so an open one from the last case cannot hide an
        // expected open.
        replay.CloseAll();
        EXPECT_EQ(ReplayOn(c.day), c.alarms ? Log{"open due"} : Log{})
            << c.before << "," << c.count << " on day " << c.day - kToday;
    }
}

TEST_F(Replay, ATimeOfDayEntersThePeriodADayLater)
{
    // noon is due kToday + 0.5. Its period starts on the next day, so it alarms on kToday + 1,
    // while midnight alarms only on kToday.
    Map(Task(1, u"noon", u"14/12/2026.4") + Task(2, u"midnight", u"14/12/2026"));
    EXPECT_EQ(ReplayOn(kToday), (Log{"open midnight"}));
    EXPECT_EQ(ReplayOn(kToday + 1), (Log{"open noon", "close midnight"}));
    EXPECT_EQ(ReplayOn(kToday + 2), (Log{"close noon"}));
}

TEST_F(Replay, OnePopupPerMapUnlessEveryTopicGetsItsOwn)
{
    Map(Task(1, u"first", u"14/12/2026") + Task(2, u"second", u"14/12/2026"));
    Settings(0, 1, 1);
    EXPECT_EQ(ReplayOn(kToday), (Log{"open first", "open second"}));
    replay.CloseAll();

    Settings(0, 1, 0);
    // Per map, only the first due topic in list order gets the pop-up.
    EXPECT_EQ(ReplayOn(kToday), (Log{"open first"}));
    EXPECT_EQ(ReplayOn(kToday), Log{}) << "the map's pop-up is still open";
    Popup(0).CloseByUser();
    EXPECT_EQ(ReplayOn(kToday), (Log{"open first"})) << "the first in list order again";
    // Once the first is no longer due and its pop-up gone, the second gets its turn.
    Map(Task(1, u"first", u"1/1/2026") + Task(2, u"second", u"14/12/2026"));
    // A replay that closes the map's pop-up opens no other for that map; the second waits for the
    // next replay.
    EXPECT_EQ(ReplayOn(kToday), (Log{"close first"}));
    EXPECT_EQ(ReplayOn(kToday), (Log{"open second"}));
}

TEST_F(Replay, PopupsFollowTheirTopics)
{
    Map(Task(1, u"a", u"14/12/2026") + Task(2, u"b", u"14/12/2026"));
    EXPECT_EQ(ReplayOn(kToday), (Log{"open a", "open b"}));
    // A pop-up left open (moved by the user, say) still stands for its topic.
    EXPECT_EQ(ReplayOn(kToday), Log{});
    EXPECT_EQ(replay.Popups().size(), 2u);
    // One closed by the user comes back while its topic is due.
    Popup(0).CloseByUser();
    EXPECT_EQ(ReplayOn(kToday), (Log{"open a"}));
    // The pop-up closed by the user is dropped, and its new one takes its place.
    EXPECT_EQ(replay.Popups().size(), 2u) << "the closed one is dropped";
    // Unmarked in its map: closed.
    Map(Task(1, u"a", u"14/12/2026", false) + Task(2, u"b", u"14/12/2026"));
    EXPECT_EQ(ReplayOn(kToday), (Log{"close a"}));
    // A later due date reaches the open pop-up.
    Map(Task(2, u"b", u"15/12/2026"));
    // On 15/12 the topic is no longer due on kToday, so its pop-up closes.
    EXPECT_EQ(ReplayOn(kToday), (Log{"close b"}));
    Map(Task(2, u"b", u"14/12/2026"));
    EXPECT_EQ(ReplayOn(kToday), (Log{"open b"}));
    // The map taken off the list: its pop-ups close.
    ASSERT_TRUE(config.RemoveFromFileList(map));
    EXPECT_EQ(ReplayOn(kToday), (Log{"close b"}));
}

} // namespace
