// Reading QDX documents: which nodes become topics, what each attribute sets and in which order,
// the odd values older files hold, progress, and inserting below a topic.
#include "QdxFixture.h"

#include "Brennic/core/CTaskTree.h"
#include "platform/com/Date.h"
#include "support/FakeTaskEvents.h"

#include <cstdlib>

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace bn::test
{
namespace
{

using QdxReader = QdxTest;

DATE dateOf(int year, int month, int day, int hour = 0, int minute = 0)
{
    bn::com::DateParts parts;
    parts.year = year, parts.month = month, parts.day = day, parts.hour = hour, parts.minute = minute;
    return *bn::com::dateFromParts(parts);
}

struct Font {
    std::string name;
    LONG height = 0, back = 0, fore = 0;
    VARIANT_BOOL bold = 0, italic = 0, underline = 0;
    BYTE alpha = 0;
};

Font fontOf(ITask* task)
{
    Font f;
    CComBSTR name;
    EXPECT_EQ(S_OK,
              task->GetFontConverted(&name, &f.height, &f.back, &f.fore, &f.bold, &f.italic, &f.underline, &f.alpha));
    f.name = name.toUtf8();
    return f;
}

std::string notesOf(ITask* task)
{
    CComPtr<ITaskNote> note;
    CComBSTR text;
    if (SUCCEEDED(task->get_Note(&note)) && note) note->get_Notes(&text);
    return text.toUtf8();
}

TEST_F(QdxReader, EveryAttributeAndOnlyBranchesBecomeTopics)
{
    const std::string text = R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- a comment before the top branch -->
<map text="Top" duration="2.5" startdate="2005-04-03" duedate="2005-04-10 14:30" priority="3"
     percentagedone="40" fontname="Tahoma" fontsize="14" textcolor="255" highlightcolor="65280"
     fontbold="True" fontitalic="True" fontunderline="True" notesrtftag="{\rtf1 a &amp; b}"
     resources="Ann; Bob" categories="Work">
  loose text
  <branch text="First"><branch text="Grandchild"/></branch>
  <!-- a comment between branches -->
  <notes><branch text="Hidden"/><branch><branch text="Hidden too"/></branch></notes>
  <q:branch xmlns:q="urn:q" text="Prefixed"/>
  <Branch text="Wrong case"/>
  <branch text="Last &#x263A;"/>
</map>)";
    ASSERT_EQ(S_OK, OpenText(text));

    ASSERT_EQ(1, RootCount());
    ITask* top = Root(0);
    EXPECT_EQ("Top", nameOf(top));
    ASSERT_EQ(3, CountOf(top));
    EXPECT_EQ("First", nameOf(Child(top, 0)));
    EXPECT_EQ("Prefixed", nameOf(Child(top, 1)));
    EXPECT_EQ("Last \u263A", nameOf(Child(top, 2)));
    ASSERT_EQ(1, CountOf(Child(top, 0)));
    EXPECT_EQ("Grandchild", nameOf(Child(Child(top, 0), 0)));
    LONG total = 0;
    host->Tree()->get_CountTasks(&total);
    EXPECT_EQ(5, total);

    double duration = 0;
    DATE start = 0, due = 0;
    BNPriority priority = prNone;
    LONG percent = 0;
    top->get_Duration(&duration);
    top->get_StartDate(&start);
    top->get_EndDate(&due);
    top->get_Priority(&priority);
    top->get_PercentComplete(&percent);
    EXPECT_EQ(2.5, duration);
    EXPECT_EQ(dateOf(2005, 4, 3), start);
    EXPECT_EQ(dateOf(2005, 4, 10, 14, 30), due);
    EXPECT_EQ(pr3, priority);
    EXPECT_EQ(40, percent);
    const Font font = fontOf(top);
    EXPECT_EQ("Tahoma", font.name);
    EXPECT_EQ(14, font.height);
    EXPECT_EQ(65280, font.back);
    EXPECT_EQ(255, font.fore);
    EXPECT_EQ(VARIANT_TRUE, font.bold);
    EXPECT_EQ(VARIANT_TRUE, font.italic);
    EXPECT_EQ(VARIANT_TRUE, font.underline);
    EXPECT_EQ(255, font.alpha);
    EXPECT_EQ("{\\rtf1 a & b}", notesOf(top));
    CComBSTR resources, categories;
    top->get_Resources(&resources);
    top->get_Categories(&categories);
    EXPECT_EQ("Ann; Bob", resources.toUtf8());
    EXPECT_EQ("Work", categories.toUtf8());

    // A branch without attributes takes the defaults of the conversions.
    const Font plain = fontOf(Child(top, 1));
    EXPECT_EQ("Arial", plain.name);
    EXPECT_EQ(12, plain.height);
    EXPECT_EQ(VARIANT_FALSE, plain.bold);
}

TEST_F(QdxReader, SettersRunInTheirOrder)
{
    FakeTaskEvents events;
    host->Tree()->SetEventSink(&events);
    ASSERT_EQ(S_OK, OpenText(qdxDocument("", R"(text="T" duration="1" startdate="2005-04-03" duedate="2005-04-04"
        priority="2" percentagedone="5" resources="R" categories="C")")));
    host->Tree()->SetEventSink(nullptr);

    std::vector<LONG> order;
    for (const TaskEvent& e : events.Of("OnTaskChange"))
        if (e.code != TaskChangeRefresh && e.code != TaskChangeName) order.push_back(e.code);
    EXPECT_EQ((std::vector<LONG>{TaskChangeDuration, TaskChangeStartDate, TaskChangeEndDate, TaskChangePriority,
                                 TaskChangePercentComplete, TaskChangeResources, TaskChangeCategories}),
              order);
}

// Values as older files and hand edits hold them; each row is the attributes of one branch.
TEST_F(QdxReader, OddValues)
{
    struct Row {
        const char* attributes;
        std::string name;
        LONG fontHeight;
        std::string fontName;
        VARIANT_BOOL bold;
        BNPriority priority;
        LONG percent;
        DATE start;
    };
    const Row rows[] = {
        {"", "", 12, "Arial", VARIANT_FALSE, prNone, 0, 0},
        {R"(text="a" fontname="" fontsize="0")", "a", 12, "Arial", VARIANT_FALSE, prNone, 0, 0},
        {R"(text="b" fontsize="10" fontbold="true")", "b", 10, "Arial", VARIANT_FALSE, prNone, 0, 0},
        {R"(text="c" fontsize="-10" fontbold="TRUE")", "c", 10, "Arial", VARIANT_FALSE, prNone, 0, 0},
        {R"(text="d" fontsize="-99999999999" fontbold=" True")", "d", 1638, "Arial", VARIANT_FALSE, prNone, 0, 0},
        {R"(text="e" fontsize="99999999999" priority="3 high")", "e", 1638, "Arial", VARIANT_FALSE, pr3, 0, 0},
        {R"(text="f" fontsize="huge" priority="12" percentagedone="150")", "f", 12, "Arial", VARIANT_FALSE, prNone, 150,
         0},
        {R"(text="g" priority="-1" percentagedone="-5" startdate="")", "g", 12, "Arial", VARIANT_FALSE, prNone, -1, 0},
        {R"(text="h" priority="" percentagedone="x" startdate="not a date")", "h", 12, "Arial", VARIANT_FALSE, prNone,
         0, 0},
        {R"(text="i" fontname="Courier New" startdate="31/12/9999")", "i", 12, "Courier New", VARIANT_FALSE, prNone, 0,
         dateOf(9999, 12, 31)},
        {R"(text="j" startdate="2005-02-30")", "j", 12, "Arial", VARIANT_FALSE, prNone, 0, 0},
    };
    std::string branches;
    for (const Row& row : rows)
        branches += std::string("<branch ") + row.attributes + "/>";
    ASSERT_EQ(S_OK, OpenText(qdxDocument(branches)));
    ITask* top = Root(0);
    ASSERT_EQ(LONG(std::size(rows)), CountOf(top));
    for (LONG i = 0; i < LONG(std::size(rows)); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.attributes);
        ITask* task = Child(top, i);
        EXPECT_EQ(row.name, nameOf(task));
        const Font font = fontOf(task);
        EXPECT_EQ(row.fontHeight, font.height);
        EXPECT_EQ(row.fontName, font.name);
        EXPECT_EQ(row.bold, font.bold);
        BNPriority priority = prNone;
        LONG percent = 0;
        DATE start = -7;
        task->get_Priority(&priority);
        task->get_PercentComplete(&percent);
        task->get_StartDate(&start);
        EXPECT_EQ(row.priority, priority);
        EXPECT_EQ(row.percent, percent);
        EXPECT_EQ(row.start, start);
    }
}

// Dates are written in the writer's locale and read in the user's.
TEST_F(QdxReader, DatesInTheUsersLocale)
{
    struct Case {
        const char* locale;
        const char* text;
        DATE expected;
    };
    const Case cases[] = {
        {"en_US.UTF-8", "4/3/2005", dateOf(2005, 4, 3)},
        {"en_US.UTF-8", "4/3/2005 2:30:00 PM", dateOf(2005, 4, 3, 14, 30)},
        {"de_DE.UTF-8", "3.4.2005", dateOf(2005, 4, 3)},
        {"de_DE.UTF-8", "03.04.05 14:30", dateOf(2005, 4, 3, 14, 30)},
        {"de_DE.UTF-8", "3. April 2005", dateOf(2005, 4, 3)},
        {"de_DE.UTF-8", "2005-04-03", dateOf(2005, 4, 3)},
        {"de_DE.UTF-8", "13/4/2005.4", dateOf(2005, 4, 13, 12)},
    };
    const char* saved = std::getenv("LC_ALL");
    const std::string savedValue = saved ? saved : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.text);
        Clear();
        setenv("LC_ALL", c.locale, 1);
        ASSERT_EQ(S_OK, OpenText(qdxDocument("", std::string("text=\"T\" duedate=\"") + c.text + "\"")));
        DATE due = 0;
        Root(0)->get_EndDate(&due);
        EXPECT_EQ(c.expected, due);
    }
    if (saved)
        setenv("LC_ALL", savedValue.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

TEST_F(QdxReader, ProgressIsShownWhenAddingToAMapOrBelowATopic)
{
    // Four nodes below the top branch (two branches, a skipped element and its text), three branches.
    const std::string text = qdxDocument("<branch text=\"a\"/><other>words</other><branch text=\"b\"/>");
    const std::vector<LONG> shown{0, 4};

    ASSERT_EQ(S_OK, OpenText(text));
    EXPECT_TRUE(host->Recorded().showProgress.empty()) << "an empty map gets no progress window";
    EXPECT_EQ(0, host->Recorded().progressSteps);
    EXPECT_EQ(0, host->Recorded().hideProgress);

    host->ClearRecorded();
    ASSERT_EQ(S_OK, OpenText(text));
    EXPECT_EQ(shown, host->Recorded().showProgress);
    EXPECT_EQ(3, host->Recorded().progressSteps);
    EXPECT_EQ(1, host->Recorded().hideProgress);
    EXPECT_EQ(2, RootCount());

    host->ClearRecorded();
    Clear();
    CComPtr<ITask> parent;
    ASSERT_EQ(S_OK, Roots()->Add(-1, CComBSTR(u"Parent"), &parent));
    CComPtr<ITaskList> below;
    ASSERT_EQ(S_OK, parent->get_Subtasks(&below));
    ASSERT_EQ(S_OK, OpenText(text, below));
    EXPECT_EQ(shown, host->Recorded().showProgress);
    EXPECT_EQ(1, host->Recorded().hideProgress);
}

TEST_F(QdxReader, InsertingAddsTheTopBranchAsOneSubtopic)
{
    CComPtr<ITask> current, sibling;
    ASSERT_EQ(S_OK, Roots()->Add(-1, CComBSTR(u"Current"), &current));
    ASSERT_EQ(S_OK, Roots()->Add(-1, CComBSTR(u"Sibling"), &sibling));
    CComPtr<ITaskList> below;
    ASSERT_EQ(S_OK, current->get_Subtasks(&below));
    ASSERT_EQ(S_OK,
              OpenText(qdxDocument("<branch text=\"a\"><branch text=\"a1\"/></branch><branch text=\"b\"/>"), below));

    EXPECT_EQ(2, RootCount());
    ASSERT_EQ(1, CountOf(current));
    ITask* top = Child(current, 0);
    EXPECT_EQ("Top", nameOf(top));
    ASSERT_EQ(2, CountOf(top));
    EXPECT_EQ("a1", nameOf(Child(Child(top, 0), 0)));
    EXPECT_EQ(0, CountOf(sibling));
}

} // namespace
} // namespace bn::test
