// A map saved by the program through the native adapter, its marks read by the notifier's rules.
#include "Addins/Alarm/common/AlarmClock.h"
#include "Addins/Alarm/common/CAlarmConfig.h"
#include "support/AdapterFixture.h"

namespace bn::test
{
namespace
{

class SavedMap : public AdapterTest
{
  protected:
    void TearDown() override
    {
        AlarmClock::Set({});
        AdapterTest::TearDown();
    }
};

TEST_F(SavedMap, TopicsMarkedInTheProgramAreRead)
{
    Build(R"({"properties": {"name": "Saved"},
              "tasks": [{"name": "noon", "end": 46371.5, "attributes": [["Alarm", "TRUE"]],
                         "subtasks": [{"name": "off", "end": 46371, "attributes": [["Alarm", "FALSE"]]}]},
                        {"name": "undated", "attributes": [["Alarm", "TRUE"], ["Other", "x"]]}]})");
    ASSERT_EQ(S_OK, Save(PathOf("saved.bnp")));
    AlarmClock::Set([] { return 46370.0 + 0.25; });
    CAlarmConfig config(CAlarmConfig::Form::Notifier);
    AlarmFileEntry entry;
    ASSERT_TRUE(config.AddDocument(bn::com::utf8ToUtf16(PathOf("saved.bnp")), entry));
    AlarmClock::Set({});
    EXPECT_EQ(entry.alarmTopicCount, 2);
    EXPECT_EQ(entry.description, u"Saved");
    const std::vector<AlarmTopicEntry>& topics = config.AlarmTopics();
    ASSERT_EQ(topics.size(), 2u);
    EXPECT_EQ(topics[0].caption, u"noon");
    EXPECT_EQ(topics[0].dueDate, 46371.5);
    EXPECT_EQ(topics[1].caption, u"undated");
    EXPECT_EQ(topics[1].dueDate, 46370.0) << "an undated topic is due today";
}

} // namespace
} // namespace bn::test
