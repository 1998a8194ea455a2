// The fan-out of topic and file events: the connected adapter first, then the add-ins' sinks in
// ascending cookie order, and the modify mask cleared only after all of them were told.
#include "ApplicationFixture.h"

#include "platform/com/Bstr.h"
#include "platform/com/DispatchImpl.h"
#include "platform/win/Rand.h"

#include <algorithm>
#include <charconv>
#include <functional>

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace bn::test
{
namespace
{

class FanOut : public ApplicationTest
{
  protected:
    CComPtr<CTestSink> AddSink(const std::string& name, ULONG* cookie = nullptr)
    {
        CComPtr<CTestSink> sink;
        EXPECT_EQ(S_OK, bn::com::createObject(&sink, name));
        ULONG c = 0;
        EXPECT_EQ(S_OK, app->AddEventHandler(sink, &c));
        if (cookie) *cookie = c;
        return sink;
    }
    // The cookie an add-in logged for its sink number k ("X.AddEventHandler(#k) -> cookie").
    static ULONG LoggedCookie(const std::string& addIn, int k)
    {
        const std::string prefix = addIn + ".AddEventHandler(#" + std::to_string(k) + ") -> ";
        for (const std::string& line : fakeLog()) {
            if (line.rfind(prefix, 0) != 0) continue;
            ULONG cookie = 0;
            std::from_chars(line.data() + prefix.size(), line.data() + line.size(), cookie);
            return cookie;
        }
        ADD_FAILURE() << "no cookie logged for " << prefix;
        return 0;
    }
};

TEST_F(FanOut, UpdateReachesAdapterThenSinksInCookieOrderAndClearsTheMaskAfterwards)
{
    AttachWindow();
    LoadAdapters({{u"BNTest.A", "name=A"}});
    app->SetConnectedAdapter(app->GetAdapters()[0]);
    registerFakePlugin(FakeKind::AddIn, u"BNTest.X", "name=X;sinks=2");
    registerFakePlugin(FakeKind::AddIn, u"BNTest.Y", "name=Y");
    ASSERT_EQ(S_OK, app->LoadAddIns());

    const LONG id = host.tree.AddTopic(u"topic");
    CComPtr<ITask> task;
    ASSERT_EQ(S_OK, host.tree.taskTree->GetTask(id, &task));
    task->put_ModifyMask(0);
    task->AddModifyMask(BNUpdateTask | BNUpdateCaption);

    // Expected: the adapter, then the three sinks sorted by their cookies, all seeing mask 20.
    std::vector<std::pair<ULONG, std::string>> sinks = {
        {LoggedCookie("X", 0), "X#0"}, {LoggedCookie("X", 1), "X#1"}, {LoggedCookie("Y", 0), "Y#0"}};
    std::sort(sinks.begin(), sinks.end());
    const std::string call = ".OnTaskUpdate(" + std::to_string(id) + ") mask=20";
    std::vector<std::string> expected = {"A.TaskUpdate(" + std::to_string(id) + ") mask=20"};
    for (const auto& sink : sinks)
        expected.push_back(sink.second + call);

    startFakeLog();
    app->FireTaskUpdate(id);
    EXPECT_EQ(fakeLog(), expected);
    UINT mask = 99;
    task->get_ModifyMask(&mask);
    EXPECT_EQ(mask, 0u);
}

TEST_F(FanOut, EachEventReachesItsMembers)
{
    AttachWindow();
    LoadAdapters({{u"BNTest.A", "name=A"}});
    app->SetConnectedAdapter(app->GetAdapters()[0]);
    AddSink("S");
    struct Case {
        std::function<void(CApplication&)> fire;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {[](CApplication& a) { a.FireTaskNew(5); }, {"A.TaskNew(5)", "S.OnTaskNew(5)"}},
        {[](CApplication& a) { a.FireTaskMove(6); }, {"A.TaskMove(6)", "S.OnTaskMove(6)"}},
        {[](CApplication& a) { a.FireTaskDelete(7); }, {"A.TaskDelete(7)", "S.OnTaskDelete(7)"}},
        // Unknown to the tree: still told, and no mask is cleared.
        {[](CApplication& a) { a.FireTaskUpdate(8); }, {"A.TaskUpdate(8) mask=?", "S.OnTaskUpdate(8)"}},
        // The adapter is not told of edits beginning, nor of files.
        {[](CApplication& a) { a.FireBeginTaskEdit(9); }, {"S.OnBeginTaskEdit(9)"}},
        {[](CApplication& a) { a.FireFileOpen(u"/maps/a.bnp"); }, {"S.OnFileOpen(/maps/a.bnp)"}},
        {[](CApplication& a) { a.FireFileClose(u"/maps/b.bn"); }, {"S.OnFileClose(/maps/b.bn)"}},
    };
    for (const Case& c : cases) {
        startFakeLog();
        c.fire(*app);
        EXPECT_EQ(fakeLog(), c.log);
    }
}

TEST_F(FanOut, EachSinkGetsAFileNameOfItsOwn)
{
    // Both overwrite the name they are given: whichever is called second still sees it whole.
    AddSink("S")->scribble = true;
    AddSink("T")->scribble = true;
    for (const bool open : {true, false}) {
        startFakeLog();
        if (open)
            app->FireFileOpen(u"/maps/a.bnp");
        else
            app->FireFileClose(u"/maps/a.bnp");
        std::vector<std::string> log = fakeLog();
        std::sort(log.begin(), log.end());
        const std::string member = open ? "OnFileOpen" : "OnFileClose";
        EXPECT_EQ(log, (std::vector<std::string>{"S." + member + "(/maps/a.bnp)", "T." + member + "(/maps/a.bnp)"}));
    }
}

TEST_F(FanOut, WithoutAdapterOnlySinksAndWithoutSinksOnlyTheAdapter)
{
    AttachWindow();
    LoadAdapters({{u"BNTest.A", "name=A"}});
    ULONG cookie = 0;
    const CComPtr<CTestSink> sink = AddSink("S", &cookie);
    startFakeLog();
    app->FireTaskNew(3);
    EXPECT_EQ(fakeLog(), std::vector<std::string>{"S.OnTaskNew(3)"});

    app->SetConnectedAdapter(app->GetAdapters()[0]);
    EXPECT_EQ(S_OK, app->RemoveEventHandler(cookie + 1)); // unknown: nothing happens
    EXPECT_EQ(S_OK, app->RemoveEventHandler(cookie));
    startFakeLog();
    app->FireTaskNew(4);
    EXPECT_EQ(fakeLog(), std::vector<std::string>{"A.TaskNew(4)"});
}

TEST_F(FanOut, SinksMayRemoveSinksDuringTheFanOut)
{
    std::vector<std::pair<ULONG, std::string>> order;
    std::vector<CComPtr<CTestSink>> sinks;
    for (const char* name : {"a", "b", "c"}) {
        ULONG cookie = 0;
        sinks.push_back(AddSink(name, &cookie));
        order.emplace_back(cookie, name);
    }
    std::sort(order.begin(), order.end());
    CTestSink* firstSink = nullptr;
    for (size_t i = 0; i < sinks.size(); ++i)
        if (std::string(1, char('a' + i)) == order[0].second) firstSink = sinks[i];
    // The first sink in cookie order removes itself and the last one while it is called; the host's
    // references are the only ones left, so both are released during the fan-out.
    firstSink->onCall = [&, first = order[0].first, last = order[2].first] {
        app->RemoveEventHandler(first);
        app->RemoveEventHandler(last);
    };
    sinks.clear();

    startFakeLog();
    app->FireTaskMove(1);
    EXPECT_EQ(fakeLog(),
              (std::vector<std::string>{order[0].second + ".OnTaskMove(1)", order[1].second + ".OnTaskMove(1)"}));
    startFakeLog();
    app->FireTaskMove(2);
    EXPECT_EQ(fakeLog(), std::vector<std::string>{order[1].second + ".OnTaskMove(2)"});
}

TEST_F(FanOut, EqualCookieDrawsDoNotReplaceAnEarlierSink)
{
    ULONG first = 0, second = 0;
    bn_srand(5);
    const CComPtr<CTestSink> a = AddSink("a", &first);
    bn_srand(5); // the same draw again
    const CComPtr<CTestSink> b = AddSink("b", &second);
    EXPECT_NE(first, second);
    app->FireTaskNew(1);
    std::vector<std::string> log = fakeLog();
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (std::vector<std::string>{"a.OnTaskNew(1)", "b.OnTaskNew(1)"}));

    ULONG cookie = 0;
    EXPECT_EQ(E_POINTER, app->AddEventHandler(a, nullptr));
    EXPECT_EQ(E_POINTER, app->AddEventHandler(nullptr, &cookie));
}

} // namespace
} // namespace bn::test
