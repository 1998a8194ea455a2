// Opening a map for a caller that is not the user at the window (IDocumentData::FileOpen of an
// automation client or an add-in): nothing is shown, nobody is asked, a refusal comes back as a
// failure with its reason, and leaves the open map as it was. The user's own open keeps its message.
#include "Brennic/app/CMainFrame.h"
#include "Brennic/app/CommandIds.h"
#include "MapWindowFixture.h"
#include "platform/com/ComPtr.h"
#include "support/ZipSizeForge.h"

#include <fstream>

namespace bn::test
{
namespace
{

class CallerOpenWindow : public MapWindowTest
{
  protected:
    void SetUp() override
    {
        MapWindowTest::SetUp();
        StartProgram(false);
        dir = makeTempDir("calleropen");
        Add(u"One");
        Add(u"Two");
        ASSERT_EQ(S_OK, files->SaveWithAdapter(bn::com::utf8ToUtf16(dir + "/open.bnp")));
        Open(dir + "/open.bnp");
        ASSERT_EQ(TopicCount(), 2);
        ASSERT_FALSE(Modified());
    }
    // FileOpen as a client calls it: the result and the reason it gives.
    HRESULT CallerOpens(const std::string& path, std::u16string& reason)
    {
        bn::com::CComPtr<IDocumentData> data;
        EXPECT_EQ(S_OK, theApp.m_pApplication->QueryInterface(IID_IDocumentData, reinterpret_cast<void**>(&data.p)));
        SetErrorInfo(0, nullptr);
        const HRESULT hr = data->FileOpen(bn::com::CComBSTR(bn::com::utf8ToUtf16(path)));
        bn::com::CComPtr<IErrorInfo> error;
        bn::com::CComBSTR description;
        if (GetErrorInfo(0, &error) == S_OK && error) error->GetDescription(&description);
        reason = description.view();
        return hr;
    }
    LONG TopicCount()
    {
        LONG count = 0;
        tree->GetTaskTree()->get_CountTasks(&count);
        return count;
    }

    std::string dir;
};

TEST_F(CallerOpenWindow, ARefusedOpenSaysWhyShowsNothingAndLeavesTheMap)
{
    std::ofstream(dir + "/notes.txt") << "no map";
    const struct {
        const char* what;
        std::string path;
        const char* reasonHas;
    } cases[] = {
        {"missing", dir + "/gone.bnp", "gone.bnp"},
        {"no adapter reads it", dir + "/notes.txt", "notes.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::u16string reason;
        EXPECT_TRUE(FAILED(CallerOpens(c.path, reason)));
        EXPECT_NE(bn::com::utf16ToUtf8(reason).find(c.reasonHas), std::string::npos) << bn::com::utf16ToUtf8(reason);
        EXPECT_EQ(TopicCount(), 2) << "the open map stays";
    }
    // Unsaved changes are not dropped, and nobody is asked about them.
    Click(Row(0));
    theApp.GetMainFrame()->Router().execute(cmd::AddSubTopic);
    ASSERT_TRUE(Modified());
    std::u16string reason;
    EXPECT_TRUE(FAILED(CallerOpens(dir + "/open.bnp", reason)));
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(TopicCount(), 3);
    EXPECT_EQ(messages.shown, std::vector<std::string>{}) << "nothing was shown";
}

TEST_F(CallerOpenWindow, ADamagedMapIsAFailureWithItsReasonAndNoBox)
{
    std::ofstream(dir + "/damaged.bnp") << "PK\x03\x04 this is no zip archive";
    std::u16string reason;
    EXPECT_TRUE(FAILED(CallerOpens(dir + "/damaged.bnp", reason)));
    EXPECT_NE(bn::com::utf16ToUtf8(reason).find("damaged.bnp"), std::string::npos) << bn::com::utf16ToUtf8(reason);
    EXPECT_EQ(messages.shown, std::vector<std::string>{});
    EXPECT_EQ(TopicCount(), 2) << "the open map as it was";
    EXPECT_EQ(theApp.m_pApplication->GetDocPath(), bn::com::utf8ToUtf16(dir + "/open.bnp"));

    // The user's own open of it says so in a box.
    files->OpenDocument(bn::com::utf8ToUtf16(dir + "/damaged.bnp"));
    EXPECT_EQ(messages.shown.size(), 1u);

    // A good map opens for the caller.
    ASSERT_EQ(S_OK, CallerOpens(dir + "/open.bnp", reason));
    EXPECT_EQ(TopicCount(), 2);
}

// A map that opens without an attachment whose data is shorter than declared: the caller learns that
// the map is open, and the user at the window is told what was left out once the call has returned;
// the user's own open says it at once, once the window's title names the map.
TEST_F(CallerOpenWindow, WhatAnOpenLeftOutIsToldInTheWindowOnceTheCallReturned)
{
    std::ofstream(dir + "/plan.txt") << "the plan, in a few words";
    std::ofstream(dir + "/short.json") << R"({"tasks": [{"name": "one", "attachments": [{"name": "plan.txt", "file": "plan.txt"}]}]})";
    const ProcessRun built = runProgram("bndoc", {"build", dir + "/short.json", dir + "/short.bnp"});
    ASSERT_EQ(0, built.status) << built.err;
    ASSERT_TRUE(declareLonger(dir + "/short.bnp", "bn_attachments/", 7));

    std::u16string reason;
    EXPECT_EQ(S_OK, CallerOpens(dir + "/short.bnp", reason));
    EXPECT_EQ(messages.shown, std::vector<std::string>{}) << "the call waits for no box";
    QTest::qWait(20);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].find("short.bnp"), std::string::npos) << messages.shown[0];
    EXPECT_NE(messages.shown[0].find("left without content: \"plan.txt\""), std::string::npos) << messages.shown[0];

    // The user's own open says it at once, over a window that names the map it speaks of.
    messages.answer = bn::ui::MessageAnswer::No; // the map opened before is not saved
    Open(dir + "/open.bnp");
    ASSERT_FALSE(Modified());
    messages.shown.clear(), messages.over.clear();
    ASSERT_TRUE(files->OpenDocument(bn::com::utf8ToUtf16(dir + "/short.bnp")));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].find("left without content: \"plan.txt\""), std::string::npos) << messages.shown[0];
    EXPECT_NE(messages.over[0].find("short.bnp"), std::string::npos) << messages.over[0];
}

} // namespace
} // namespace bn::test
