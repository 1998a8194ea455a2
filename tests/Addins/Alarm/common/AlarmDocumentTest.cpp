/*
 * Checks how CAlarmConfig in its Notifier form reads zipped maps. It tests which topics count as
 * marked, the order they come in, and each topic's id, due date and place in the tree. It also
 * checks the description a map gives and how unreadable maps stay in the file list with a reason.
 * Maps are written with the fixture's WriteMap and WriteZip into a folder of the test's own. The
 * clock is fixed at noon of kToday, so an undated topic has a known due date. Topic and TopicsOf
 * reduce each found topic to caption, id and due date, so one EXPECT_EQ compares a whole result.
 */
#include "Addins/Alarm/common/CAlarmConfig.h"
#include "AlarmFixture.h"

#include <fstream>

namespace
{

using bn::test::AlarmTest;
using bn::test::kToday;
using bn::test::Marked;

struct Topic {
    std::u16string caption;
    LONG id;
    DATE due;
    // The defaulted comparison checks all three fields, so a due date off by half a day fails too.
    bool operator==(const Topic&) const = default;
};

std::vector<Topic> TopicsOf(const CAlarmConfig& config)
{
    std::vector<Topic> topics;
    for (const AlarmTopicEntry& t : config.AlarmTopics())
        topics.push_back({t.caption, t.topicId, t.dueDate});
    return topics;
}

// gtest finds this printer by argument-dependent lookup, so a failing vector shows entries such as
// deep#3@46372 instead of raw bytes.
void PrintTo(const Topic& t, std::ostream* os)
{
    *os << bn::com::utf16ToUtf8(t.caption) << "#" << t.id << "@" << t.due;
}

class AlarmDocument : public AlarmTest
{
  protected:
    // Reads one map written from `tasks` and answers its marked topics.
    std::vector<Topic> Read(const std::u16string& tasks)
    {
        const std::u16string path = PathOf("map.bnp");
        // Removes any earlier file first, so each call reads only the map written from `tasks`.
        std::filesystem::remove(bn::com::utf16ToUtf8(path));
        bn::test::WriteMap(bn::com::utf16ToUtf8(path), tasks, description);
        CAlarmConfig config(CAlarmConfig::Form::Notifier);
        AlarmFileEntry entry;
        // EXPECT rather than ASSERT, so the topic comparison in the caller still runs and reports.
        EXPECT_TRUE(config.AddDocument(path, entry));
        lastDescription = entry.description;
        // The entry's count must agree with the list of topics, and every topic must carry the
        // path it came from.
        EXPECT_EQ(size_t(entry.alarmTopicCount), config.AlarmTopics().size());
        for (const AlarmTopicEntry& t : config.AlarmTopics())
            EXPECT_EQ(t.documentPath, path);
        return TopicsOf(config);
    }
    std::u16string description = u"Plan";
    std::u16string lastDescription;
};

TEST_F(AlarmDocument, MarkedTopicsAreFoundAtAnyDepthSubtopicsFirst)
{
    const std::u16string tasks =
        u"<task id=\"1\" name=\"top\" end=\"14/12/2026\">" + Marked() +
        u"<task id=\"2\" name=\"plain\" end=\"15/12/2026\">"
        u"<task id=\"3\" name=\"deep\" end=\"16/12/2026\">" + Marked() + u"</task></task></task>"
        u"<task id=\"4\" name=\"both\" end=\"1/1/2027\">" + Marked(u"FALSE") + Marked() + u"</task>"
        u"<task id=\"5\" name=\"lower\">" + u"<attributes name=\"alarm\" value=\"TRUE\"/>" + Marked(u"true") + u"</task>"
        u"<x:task xmlns:x=\"urn:x\" id=\"6\" name=\"prefixed\"><x:attributes name=\"Alarm\" value=\"TRUE\"/></x:task>";
    // Traced: top and deep are marked, with deep before its ancestor top. plain is unmarked. both
    // counts, since its later TRUE follows a FALSE. lower counts for neither its lower-case name
    // nor its lower-case value. prefixed counts although its elements are in another namespace.
    // 16/12 is kToday + 2, and 1/1/2027 is kToday + 18.
    EXPECT_EQ(Read(tasks), (std::vector<Topic>{{u"deep", 3, kToday + 2},
                                               {u"top", 1, kToday},
                                               {u"both", 4, kToday + 18},
                                               {u"prefixed", 6, kToday}}));
    // The description comes from the tasks element's name attribute.
    EXPECT_EQ(lastDescription, u"Plan");
}

// The program gives topics new ids when it opens a map: a topic is found there by its place.
TEST_F(AlarmDocument, EachTopicKnowsItsPlaceInTheTreeAsTheProgramReadsIt)
{
    const std::u16string path = PathOf("places.bnp");
    bn::test::WriteMap(bn::com::utf16ToUtf8(path),
                       u"<task id=\"1\" name=\"first\">" + Marked() + u"</task>"
                       u"<other id=\"2\" name=\"any element\"><note/><task id=\"3\" name=\"a\"/>"
                       u"<task id=\"4\" name=\"b\"><task id=\"5\" name=\"deep\">" + Marked() + u"</task></task></other>");
    CAlarmConfig config(CAlarmConfig::Form::Notifier);
    AlarmFileEntry entry;
    ASSERT_TRUE(config.AddDocument(path, entry));
    ASSERT_EQ(config.AlarmTopics().size(), 2u);
    // first is child 0 of tasks. deep is reached through other (1), then b (1), then itself (0).
    // So other takes a place at the top level, while the empty note does not count before a.
    EXPECT_EQ(config.AlarmTopics()[0].place, (std::vector<LONG>{0}));
    EXPECT_EQ(config.AlarmTopics()[1].place, (std::vector<LONG>{1, 1, 0}));
}

TEST_F(AlarmDocument, DatesIdsAndDescriptionsAreReadAsTheMapWritesThem)
{
    // A CR and an LF written as character references.
    description = u"two&#13;&#10;lines";
    const std::u16string tasks =
        u"<task id=\" 12abc\" name=\"no end\">" + Marked() + u"</task>"
        u"<task name=\"no id\" end=\"14/12/2026.4\">" + Marked() + u"</task>"
        u"<task id=\"7\" name=\"unreadable\" end=\"12/14/2026\">" + Marked() + u"</task>"
        u"<task id=\"8\" name=\"day first\" end=\"2/1/2027\">" + Marked() + u"</task>"
        u"<task id=\"9\" name=\"day zero\" end=\"30/12/1899\">" + Marked() + u"</task>";
    // The id " 12abc" gives 12, as leading blanks are skipped and digits stop at the first letter.
    // A missing id gives 0. The suffix after the year makes noon, kToday + 0.5. Month 14 cannot be
    // read and falls back to today. Dates are day first, so 2/1/2027 is kToday + 19. 30/12/1899,
    // automation day zero, counts as no date.
    EXPECT_EQ(Read(tasks), (std::vector<Topic>{{u"no end", 12, kToday},
                                               {u"no id", 0, kToday + 0.5},
                                               {u"unreadable", 7, kToday},
                                               {u"day first", 8, kToday + 19},
                                               {u"day zero", 9, kToday}}));
    // Each line-break character becomes one space.
    EXPECT_EQ(lastDescription, u"two  lines");
}

TEST_F(AlarmDocument, ATasksElementWithoutNameGivesAnEmptyDescription)
{
    const std::string path = dir + "/bare.bnp";
    // The entry is named in another case than WriteMap's Document.xml and is still found.
    bn::test::WriteZip(path, "document.XML",
                       bn::test::Utf16Document(u"<project><tasks><task id=\"1\">" + Marked() + u"</task></tasks></project>"));
    CAlarmConfig config(CAlarmConfig::Form::Notifier);
    AlarmFileEntry entry;
    ASSERT_TRUE(config.AddDocument(bn::com::utf8ToUtf16(path), entry));
    EXPECT_EQ(entry.description, u"");
    EXPECT_EQ(entry.alarmTopicCount, 1);
}

TEST_F(AlarmDocument, MapsThatCannotBeReadStayListedWithTheReason)
{
    const std::string plain = dir + "/plain.bn", noDocument = dir + "/none.bnp", bomb = dir + "/bomb.bnp",
                      notZip = dir + "/text.bnp", missing = dir + "/gone.bnp";
    std::ofstream(plain) << "<project><tasks><task id=\"1\"><attributes name=\"Alarm\" value=\"TRUE\"/></task></tasks></project>";
    std::ofstream(notZip) << "not a zip archive";
    bn::test::WriteZip(noDocument, "Other.xml", "x");
    bn::test::WriteZipBomb(bomb);
    const std::string good = dir + "/good.bnp";
    bn::test::WriteMap(good, u"<task id=\"9\">" + Marked() + u"</task>");

    // The add-in form writes the list. The notifier built afterwards reads every listed map as it
    // is made, and keeps the list order.
    CAlarmConfig writer(CAlarmConfig::Form::AddIn);
    for (const std::string& path : {plain, noDocument, bomb, notZip, missing, good})
        ASSERT_TRUE(writer.AddToFileList(bn::com::utf8ToUtf16(path)));
    CAlarmConfig notifier(CAlarmConfig::Form::Notifier);
    const std::vector<AlarmFileEntry>& files = notifier.FileList();
    ASSERT_EQ(files.size(), 6u);
    // The first five give no topics: plain, noDocument, bomb, notZip and missing, in that order.
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(files[i].alarmTopicCount, 0) << i;
    EXPECT_EQ(files[0].description, CAlarmConfig::NotAMap);
    EXPECT_NE(files[1].description.find(u"damaged"), std::u16string::npos); // the reader's own reason
    EXPECT_NE(files[2].description.find(u"would unpack to 500.0 MB"), std::u16string::npos)
        << bn::com::utf16ToUtf8(files[2].description);
    EXPECT_NE(files[3].description.find(u"damaged"), std::u16string::npos);
    EXPECT_EQ(files[4].description, CAlarmConfig::NotFound);
    EXPECT_EQ(files[5].alarmTopicCount, 1);
    ASSERT_EQ(notifier.AlarmTopics().size(), 1u);
    EXPECT_EQ(notifier.AlarmTopics()[0].topicId, 9);

    // The notifier's Add refuses them, saying why, and keeps its lists.
    AlarmFileEntry entry;
    // The bomb is refused before unpacking, and LastProblem carries the same size reason; neither
    // list changes.
    EXPECT_FALSE(notifier.AddDocument(bn::com::utf8ToUtf16(bomb), entry));
    EXPECT_NE(notifier.LastProblem().find(u"would unpack"), std::u16string::npos);
    EXPECT_EQ(notifier.FileList().size(), 6u);
    EXPECT_EQ(notifier.AlarmTopics().size(), 1u);
}

} // namespace
