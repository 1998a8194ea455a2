// What each setter of a topic and its note does: accepted range, what counts as the same value, the
// event it sends and the modify-mask bits it adds.
#include "Brennic/core/CTaskNote.h"
#include "Brennic/core/CParams.h"
#include "Brennic/core/Globals.h"
#include "Brennic/core/LockPassword.h"
#include "ModelFixture.h"

#include <cmath>
#include <functional>
#include <optional>

using bn::com::CComBSTR;
using bn::com::CComPtr;
using namespace bn::test;

namespace {

struct SetterCase {
    const char* name;
    std::function<void(CTask*)> prepare;  // run before events and mask are cleared; may be empty
    std::function<HRESULT(CTask*)> act;
    HRESULT result;
    std::optional<TaskChangeCode> event;  // the one OnTaskChange expected, or none
    UINT mask;                            // the modify mask afterwards
};

ITaskNote* NoteOf(CTask* task)
{
    return task->InternalGetNote();
}

const SetterCase kCases[] = {
    {"Priority in range", {}, [](CTask* t) { return t->put_Priority(pr5); }, S_OK, TaskChangePriority, BNUpdateTask},
    {"Priority 9 is the top", {}, [](CTask* t) { return t->put_Priority(pr9); }, S_OK, TaskChangePriority, BNUpdateTask},
    {"Priority 10", {}, [](CTask* t) { return t->put_Priority(BNPriority(10)); }, E_INVALIDARG, {}, 0},
    {"Priority -1", {}, [](CTask* t) { return t->put_Priority(BNPriority(-1)); }, E_INVALIDARG, {}, 0},
    {"Priority same", [](CTask* t) { t->put_Priority(pr9); }, [](CTask* t) { return t->put_Priority(pr9); }, S_OK, {}, 0},
    {"StartDate", {}, [](CTask* t) { return t->put_StartDate(45000.5); }, S_OK, TaskChangeStartDate, BNUpdateTask},
    {"StartDate same", {}, [](CTask* t) { return t->put_StartDate(0); }, S_OK, {}, 0},
    {"EndDate", {}, [](CTask* t) { return t->put_EndDate(45001); }, S_OK, TaskChangeEndDate, BNUpdateTask},
    // A date is a day of the years 100 to 9999, as a document holds it.
    {"StartDate 1 January 100", {}, [](CTask* t) { return t->put_StartDate(-657434.5); }, S_OK, TaskChangeStartDate,
     BNUpdateTask},
    {"StartDate in the year 99", {}, [](CTask* t) { return t->put_StartDate(-657435); }, E_INVALIDARG, {}, 0},
    {"EndDate 31 December 9999 23:59", {}, [](CTask* t) { return t->put_EndDate(2958465.9993); }, S_OK,
     TaskChangeEndDate, BNUpdateTask},
    {"EndDate in the year 10000", {}, [](CTask* t) { return t->put_EndDate(2958466); }, E_INVALIDARG, {}, 0},
    {"EndDate not a number", {}, [](CTask* t) { return t->put_EndDate(std::nan("")); }, E_INVALIDARG, {}, 0},
    {"Duration", {}, [](CTask* t) { return t->put_Duration(2.5); }, S_OK, TaskChangeDuration, BNUpdateTask},
    {"Duration negative", {}, [](CTask* t) { return t->put_Duration(-0.5); }, E_INVALIDARG, {}, 0},
    {"Duration same", {}, [](CTask* t) { return t->put_Duration(0); }, S_OK, {}, 0},
    {"DurationUnit hour", {}, [](CTask* t) { return t->put_DurationUnit(duHour); }, S_OK, TaskChangeDurationUnit,
     BNUpdateTask},
    {"DurationUnit same (day)", {}, [](CTask* t) { return t->put_DurationUnit(duDay); }, S_OK, {}, 0},
    {"DurationUnit week", {}, [](CTask* t) { return t->put_DurationUnit(duWeek); }, E_INVALIDARG, {}, 0},
    {"PercentComplete", {}, [](CTask* t) { return t->put_PercentComplete(40); }, S_OK, TaskChangePercentComplete,
     BNUpdateTask},
    {"PercentComplete same", {}, [](CTask* t) { return t->put_PercentComplete(-1); }, S_OK, {}, 0},
    // -7 is compared before it becomes -1, so it is a change every time.
    {"PercentComplete -7 again", [](CTask* t) { t->put_PercentComplete(-7); },
     [](CTask* t) { return t->put_PercentComplete(-7); }, S_OK, TaskChangePercentComplete, BNUpdateTask},
    {"Name", {}, [](CTask* t) { return t->put_Name(CComBSTR(u"Plan")); }, S_OK, TaskChangeName, BNUpdateCaption},
    {"Name empty on a new topic", [](CTask* t) { t->put_Name(CComBSTR(u"")); },
     [](CTask* t) { return t->put_Name(nullptr); }, S_OK, {}, 0},
    {"Name differing in case", [](CTask* t) { t->put_Name(CComBSTR(u"plan")); },
     [](CTask* t) { return t->put_Name(CComBSTR(u"Plan")); }, S_OK, TaskChangeName, BNUpdateCaption},
    {"Name same", [](CTask* t) { t->put_Name(CComBSTR(u"Plan")); },
     [](CTask* t) { return t->put_Name(CComBSTR(u"Plan")); }, S_OK, {}, 0},
    {"Resources", {}, [](CTask* t) { return t->put_Resources(CComBSTR(u"Ann")); }, S_OK, TaskChangeResources,
     BNUpdateTask},
    {"Resources null equals empty", {}, [](CTask* t) { return t->put_Resources(nullptr); }, S_OK, {}, 0},
    {"Categories", {}, [](CTask* t) { return t->put_Categories(CComBSTR(u"Home")); }, S_OK, TaskChangeCategories,
     BNUpdateTask},
    {"IsTabletTask true", {}, [](CTask* t) { return t->put_IsTabletTask(VARIANT_TRUE); }, S_OK, {},
     BNUpdateTabletCaption},
    {"IsTabletTask 1 is not true", {}, [](CTask* t) { return t->put_IsTabletTask(1); }, S_OK, {}, BNUpdateCaption},
    {"IsTabletTask same", {}, [](CTask* t) { return t->put_IsTabletTask(0); }, S_OK, {}, 0},
    {"TabletData without equality test", {}, [](CTask* t) { return t->put_TabletData(CComBSTR(u"")); }, S_OK,
     TaskChangeTabletData, BNUpdateTabletCaption},
    {"PenWidth", {}, [](CTask* t) { return t->put_PenWidth(7); }, S_OK, {}, 0},
    {"Transparency", {}, [](CTask* t) { return t->put_Transparency(100); }, S_OK, {}, 0},
    {"FillColor", {}, [](CTask* t) { return t->put_FillColor(0x123456); }, S_OK, {}, 0},
    {"IsExpanded", {}, [](CTask* t) { return t->put_IsExpanded(VARIANT_FALSE); }, S_OK, {}, 0},
    {"SetLockInfo", {}, [](CTask* t) { return t->SetLockInfo(VARIANT_TRUE, VARIANT_FALSE, nullptr); }, S_OK, {}, 0},
    {"SetHyperlink", {}, [](CTask* t) { return t->SetHyperlink(CComBSTR(u"http://x"), nullptr, nullptr); }, S_OK, {},
     BNUpdateHyperlink},
    {"SetFont", {}, [](CTask* t) { return t->SetFont(CComBSTR(u"Arial"), 10, 0xFFFFFF, 0, 0, 0, 0); }, S_OK, {},
     BNUpdateCaption},
    {"SetFont empty face", {}, [](CTask* t) { return t->SetFont(CComBSTR(u""), 10, 0, 0, 0, 0, 0); }, S_FALSE, {}, 0},
    {"SetFontConverted empty face still marks", {},
     [](CTask* t) { return t->SetFontConverted(nullptr, 10, 0, 0, 0, 0, 0, 128); }, S_FALSE, {}, BNUpdateCaption},
    // The colours of an ink caption are repainted.
    {"SetFont on an ink caption", [](CTask* t) { t->put_IsTabletTask(VARIANT_TRUE); },
     [](CTask* t) { return t->SetFont(CComBSTR(u"Arial"), 10, 0xFFFFFF, 0x0000FF, 0, 0, 0); }, S_OK,
     TaskChangeInkColors, BNUpdateCaption},
    {"RefreshTask", {}, [](CTask* t) { return t->RefreshTask(); }, S_OK, TaskChangeRefresh, 0},
    {"AddModifyMask", {}, [](CTask* t) { return t->AddModifyMask(BNUpdateAttachmentsEport); }, S_OK, {},
     BNUpdateAttachmentsEport},
    {"Note NotesRtfColor", {}, [](CTask* t) { return NoteOf(t)->put_NotesRtfColor(0x00FF00); }, S_OK,
     TaskChangeNotesRtfColor, 0},
    {"Note NotesRtfColor same", {}, [](CTask* t) { return NoteOf(t)->put_NotesRtfColor(0xFFFFFF); }, S_OK, {}, 0},
    {"Note TabletDataNotes same text", {}, [](CTask* t) { return NoteOf(t)->put_TabletDataNotes(CComBSTR(u"")); },
     S_OK, TaskChangeTabletDataNotes, 0},
    {"Note Notes", {}, [](CTask* t) { return NoteOf(t)->put_Notes(CComBSTR(u"{\\rtf1 x}")); }, S_OK, TaskChangeNotes,
     BNUpdateRTF},
    {"Note Notes null equals empty", {}, [](CTask* t) { return NoteOf(t)->put_Notes(CComBSTR(u"")); }, S_OK, {}, 0},
    {"Note VectorGraphicsData", {}, [](CTask* t) { return NoteOf(t)->SetVectorGraphicsData(CComBSTR(u"AQAAAA==")); },
     S_OK, {}, BNUpdateNotes},
    {"Note TabletInfoNotes", {}, [](CTask* t) { return NoteOf(t)->SetTabletInfoNotes(3, 0xFF, 0); }, S_OK, {}, 0},
    {"Note FillColor", {}, [](CTask* t) { return NoteOf(t)->put_FillColor(0); }, S_OK, {}, 0},
};

void PrintTo(const SetterCase& c, std::ostream* os)
{
    *os << c.name;
}

class TaskSetterTest : public ModelTest, public ::testing::WithParamInterface<SetterCase> {};

} // namespace

TEST_P(TaskSetterTest, SendsItsEventAndMask)
{
    const SetterCase& c = GetParam();
    CTask* task = Add(0, u"");
    if (c.prepare) c.prepare(task);
    task->put_ModifyMask(0);
    events.events.clear();

    EXPECT_EQ(c.result, c.act(task));

    std::vector<TaskEvent> expected;
    if (c.event) expected.push_back({"OnTaskChange", task->InternalGetID(), *c.event});
    EXPECT_EQ(expected, events.events);
    UINT mask = 99;
    task->get_ModifyMask(&mask);
    EXPECT_EQ(c.mask, mask);
}

INSTANTIATE_TEST_SUITE_P(Cases, TaskSetterTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST_F(ModelTest, SettersStoreWhatTheyAccept)
{
    CTask* task = Add(0, u"");
    task->put_PercentComplete(-7);
    task->put_Transparency(300);
    task->put_Resources(nullptr);
    task->put_Resources(CComBSTR(u"x"));
    task->put_Resources(nullptr);

    LONG percent = 0;
    task->get_PercentComplete(&percent);
    EXPECT_EQ(-1, percent);
    task->put_PercentComplete(150);
    task->get_PercentComplete(&percent);
    EXPECT_EQ(150, percent);
    INT alpha = 0;
    task->get_Transparency(&alpha);
    EXPECT_EQ(44, alpha);  // the low 8 bits of 300
    CComBSTR resources(u"not null");
    resources.Empty();
    task->get_Resources(&resources);
    EXPECT_TRUE(!resources);  // null stays null
}

TEST_F(ModelTest, ReadingLeavesTheMaskAlone)
{
    CTask* task = Add(0, u"Topic");
    task->put_ModifyMask(0);
    DATE date;
    double duration;
    LONG value;
    CComBSTR text;
    task->get_StartDate(&date);
    task->get_EndDate(&date);
    task->get_Duration(&duration);
    task->get_PercentComplete(&value);
    task->get_Name(&text);
    task->GetFont(nullptr, &value, &value, &value, nullptr, nullptr, nullptr);
    UINT mask = 99;
    task->get_ModifyMask(&mask);
    EXPECT_EQ(0u, mask);
}

TEST_F(ModelTest, GettersCheckTheirPointers)
{
    CTask* task = Add(0, u"Topic");
    EXPECT_EQ(E_POINTER, task->get_Name(nullptr));
    EXPECT_EQ(E_POINTER, task->get_StartDate(nullptr));
    EXPECT_EQ(E_POINTER, task->get_Index(nullptr));
    EXPECT_EQ(E_POINTER, task->get_Note(nullptr));
    EXPECT_EQ(S_OK, task->get_TabletData(nullptr));  // the one getter that quietly does nothing
}

TEST_F(ModelTest, LockGoesToThePanes)
{
    FakeTaskInfoDispatcher panes;
    ScopedModelHook<ITaskInfoDispatcher> hook(&panes);
    CTask* task = Add(0, u"Topic");
    EXPECT_EQ(S_OK, task->SetLockInfo(VARIANT_TRUE, 1, CComBSTR(u"secret")));

    ASSERT_EQ(1u, panes.lockChanges.size());
    EXPECT_EQ(task, panes.lockChanges[0].first);
    EXPECT_TRUE(panes.lockChanges[0].second);
    VARIANT_BOOL locked = 0, notesLocked = 0;
    CComBSTR password;
    task->GetLockInfo(&locked, &notesLocked, &password);
    EXPECT_EQ(VARIANT_TRUE, locked);
    EXPECT_EQ(VARIANT_FALSE, notesLocked);  // 1 is not VARIANT_TRUE
    EXPECT_TRUE(IsHashedLockPassword(password.view())) << "only the hash of a password is kept";
    EXPECT_TRUE(LockPasswordMatches(password.view(), u"secret"));
}

TEST_F(ModelTest, DefaultColoursComeFromTheSettings)
{
    CParams params;
    params.CaptionPenWidth = 6;
    params.NotePenWidth = 4;
    params.NoteInkColor = 0x0000FF;
    CParams* previous = std::exchange(g_pParams, &params);
    CTask* task = Add(0, u"Topic");
    task->InternalSetForeColor(0x00FF00);
    task->InternalGetNote()->SetTabletInfoNotes(1, 0, 0x00FFFF);

    task->SetDefaultColors();
    task->InternalGetNote()->SetDefaultColorsNotes();
    g_pParams = previous;

    LONG width = 0, colour = 1, fill = 0;
    task->get_PenWidth(&width);
    EXPECT_EQ(6, width);
    EXPECT_EQ(0u, task->InternalGetForeColor());
    task->InternalGetNote()->GetTabletInfoNotes(&width, &colour, &fill);
    EXPECT_EQ(4, width);
    EXPECT_EQ(0x0000FF, colour);
    EXPECT_EQ(0x00FFFF, fill);  // the fill colour is kept
}
