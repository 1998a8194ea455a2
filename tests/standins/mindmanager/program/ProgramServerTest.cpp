// bnmindmanager from another process: both personalities through the one program, each creation a
// process of its own, and when that process ends.
#include "platform/com/Activation.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComVariant.h"
#include "platform/com/rpc/LocalServer.h"
#include "platform/registry/Key.h"
#include "standins/mindmanager/MapFixtures.h"
#include "standins/mindmanager/MmVersion.h"
#include "support/ClientFiles.h"
#include "support/Processes.h"
#include "support/TempEnv.h"

#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

using bn::com::CComBSTR;
using bn::com::CComPtr;
using bn::com::CComVariant;
using namespace std::chrono_literals;

namespace {

// Each test talks to bnmindmanager servers that run as processes apart from the test; TearDown
// kills and reaps whatever is left, such as the visible server that
// AVisibleOneStaysAfterItsClientLetGoAndQuitEndsIt leaves running.
class ProgramServer : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        bn::test::becomeSubreaper();
        // Runs once for the suite: the classes must be registered, and the registration must exit
        // with status 0, before any CoCreateInstance below can start a server.
        ASSERT_EQ(bn::test::runProgram("bnmindmanager", {"-RegServer"}).status, 0);
    }
    void TearDown() override { bn::test::killAndReapChildren(); }

    // Creates an application through a local server and reports the server's process id through
    // pid. The id must be positive and must differ from the test's own id. EXPECT is used instead
    // of ASSERT because gtest's ASSERT needs a function returning void, so callers check the
    // returned pointer themselves.
    template <class App> static CComPtr<App> create(const CLSID& clsid, pid_t& pid)
    {
        CComPtr<App> app;
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, BN_UUIDOF(App), reinterpret_cast<void**>(&app)),
                  S_OK);
        // A failed creation leaves pid at 0, so a later wait is never given a stale id.
        pid = app ? bn::com::rpc::serverProcessId(app) : 0;
        EXPECT_GT(pid, 0);
        EXPECT_NE(pid, getpid());
        return app;
    }
};

// Returns only the HRESULT of the query; any interface obtained is released when itf leaves scope.
// The tests use it to show that one personality answers E_NOINTERFACE for the other's interfaces.
template <class Itf> HRESULT ask(IUnknown* unk)
{
    CComPtr<Itf> itf;
    return unk->QueryInterface(BN_UUIDOF(Itf), reinterpret_cast<void**>(&itf));
}

// Returns an empty string, and records a failure, when the object is not a Topic or its GUID
// cannot be read.
template <class Topic> std::u16string guidOf(IDispatch* object)
{
    CComPtr<Topic> topic;
    EXPECT_EQ(object->QueryInterface(BN_UUIDOF(Topic), reinterpret_cast<void**>(&topic)), S_OK);
    CComBSTR guid;
    if (topic) EXPECT_EQ(topic->get_Guid(&guid), S_OK);
    return std::u16string(guid.view());
}

// N picks the personality, 6 or 5, and Other is the opposite one. The Other check is made on the
// application, the document and a topic. The topic finder is then followed through an insert, a
// delete, a cut and a paste. Finally the server must exit on its own with status 0.
template <int N> void servesItsPersonality(const CLSID& clsid)
{
    using V = bn::standins::mm::MmVersion<N>;
    using Other = bn::standins::mm::MmVersion<N == 6 ? 5 : 6>;
    pid_t pid = 0;
    {
        CComPtr<typename V::Application> app;
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, BN_UUIDOF(typename V::Application),
                                   reinterpret_cast<void**>(&app)),
                  S_OK);
        ASSERT_TRUE(app);
        pid = bn::com::rpc::serverProcessId(app);
        ASSERT_GT(pid, 0);
        EXPECT_EQ(ask<typename Other::Application>(app), E_NOINTERFACE);
        // A null out-pointer is refused with E_POINTER, not dereferenced.
        EXPECT_EQ(app->get_Documents(VARIANT_FALSE, nullptr), E_POINTER);
        LONG window = 0;
        EXPECT_EQ(app->get_MainWindowHandle(&window), S_OK);
        EXPECT_NE(window, 0);

        CComPtr<IMmDocuments> docs;
        ASSERT_EQ(app->get_Documents(VARIANT_FALSE, &docs), S_OK);
        CComPtr<IDispatch> added, item;
        ASSERT_EQ(docs->Add(VARIANT_TRUE, &added), S_OK);
        // Documents count from 1: index 0 fails, and the single map added is item 1.
        EXPECT_NE(docs->get_Item(0, &item), S_OK);
        ASSERT_EQ(docs->get_Item(1, &item), S_OK);
        CComPtr<typename V::Document> doc;
        ASSERT_EQ(item->QueryInterface(BN_UUIDOF(typename V::Document), reinterpret_cast<void**>(&doc)), S_OK);
        EXPECT_EQ(ask<typename Other::Document>(doc), E_NOINTERFACE);

        CComPtr<typename V::Topic> central, a, b;
        ASSERT_EQ(doc->get_CentralTopic(&central), S_OK);
        ASSERT_EQ(central->AddSubTopic(CComBSTR(u"a"), &a), S_OK);
        ASSERT_EQ(central->AddSubTopic(CComBSTR(u"b"), &b), S_OK);
        EXPECT_EQ(ask<typename Other::Topic>(a), E_NOINTERFACE);
        CComPtr<IMmTopicFinder> finder;
        ASSERT_EQ(doc->get_AllTopics(2, 0, &finder), S_OK);
        // Looks up t's GUID, or the guid given when t is null. A null t is needed once a topic is
        // deleted or cut. Find answers S_OK on a hit and S_FALSE when nothing is found.
        auto found = [&](typename V::Topic* t, const std::u16string& guid = {}) {
            CComBSTR g;
            if (t) t->get_Guid(&g);
            CComPtr<IDispatch> hit;
            return finder->Find(CComBSTR(t ? std::u16string(g.view()) : guid), &hit);
        };
        EXPECT_EQ(found(a), S_OK); // after an insert
        CComBSTR aGuid;
        // The GUID is read before Delete so that it can still be looked up afterwards.
        a->get_Guid(&aGuid);
        ASSERT_EQ(a->Delete(), S_OK);
        EXPECT_EQ(found(nullptr, std::u16string(aGuid.view())), S_FALSE); // after a delete

        // Cut and paste: the pasted copy is found under its new GUID, the cut one no longer.
        CComPtr<IMmSelection> selection;
        ASSERT_EQ(doc->get_Selection(&selection), S_OK);
        CComBSTR bGuid;
        b->get_Guid(&bGuid);
        // The selection is emptied first so that b alone is cut.
        ASSERT_EQ(selection->RemoveAll(), S_OK);
        ASSERT_EQ(selection->Add(b), S_OK);
        ASSERT_EQ(selection->Cut(), S_OK);
        EXPECT_EQ(found(nullptr, std::u16string(bGuid.view())), S_FALSE);
        // After the paste the central topic has exactly one subtopic: a was deleted and b was cut,
        // so that one is the pasted copy.
        ASSERT_EQ(selection->RemoveAll(), S_OK);
        ASSERT_EQ(selection->Paste(CComVariant(LONG(0))), S_OK);
        CComPtr<IMmTopics> subtopics;
        ASSERT_EQ(central->get_SubTopics(&subtopics), S_OK);
        LONG count = 0;
        ASSERT_EQ(subtopics->get_Count(&count), S_OK);
        ASSERT_EQ(count, 1);
        CComPtr<IDispatch> pasted;
        EXPECT_NE(subtopics->get_Item(0, &pasted), S_OK); // topics count from 1
        ASSERT_EQ(subtopics->get_Item(1, &pasted), S_OK);
        const std::u16string pastedGuid = guidOf<typename V::Topic>(pasted);
        EXPECT_NE(pastedGuid, std::u16string(bGuid.view()));
        EXPECT_EQ(found(nullptr, pastedGuid), S_OK);
    }
    // Hidden and released by its one client: the server ends by itself.
    EXPECT_TRUE(bn::test::exitedWith(bn::test::waitForExit(pid, 20s), 0));
}

// The two personalities run one after the other, and each waits for its own server to end before
// the next starts.
TEST_F(ProgramServer, BothPersonalitiesServeTheirOwnInterfacesAndEndWhenReleased)
{
    servesItsPersonality<6>(CLSID_Mm6Application);
    servesItsPersonality<5>(CLSID_Mm5Application);
}

TEST_F(ProgramServer, EachCreationIsAProcessOfItsOwn)
{
    pid_t first = 0, second = 0;
    CComPtr<IMm6Application> one = create<IMm6Application>(CLSID_Mm6Application, first);
    CComPtr<IMm6Application> two = create<IMm6Application>(CLSID_Mm6Application, second);
    // Two creations give two process ids, and a map added through the first leaves the second with
    // a count of 0.
    EXPECT_NE(first, second);
    // Maps of one are not seen by the other.
    CComPtr<IMmDocuments> docs1, docs2;
    CComPtr<IDispatch> doc;
    ASSERT_EQ(one->get_Documents(VARIANT_FALSE, &docs1), S_OK);
    ASSERT_EQ(docs1->Add(VARIANT_TRUE, &doc), S_OK);
    ASSERT_EQ(two->get_Documents(VARIANT_FALSE, &docs2), S_OK);
    LONG count = -1;
    ASSERT_EQ(docs2->get_Count(&count), S_OK);
    EXPECT_EQ(count, 0);
}

TEST_F(ProgramServer, AVisibleOneStaysAfterItsClientLetGoAndQuitEndsIt)
{
    pid_t stays = 0;
    {
        CComPtr<IMm6Application> app = create<IMm6Application>(CLSID_Mm6Application, stays);
        ASSERT_EQ(app->put_Visible(VARIANT_TRUE), S_OK);
        VARIANT_BOOL visible = VARIANT_FALSE;
        EXPECT_EQ(app->get_Visible(&visible), S_OK);
        EXPECT_EQ(visible, VARIANT_TRUE);
    }
    // No exit within 2 seconds means the visible server is still running after its client released
    // it.
    EXPECT_FALSE(bn::test::waitForExit(stays, 2s).has_value()) << "a visible editor belongs to its user";

    pid_t quits = 0;
    CComPtr<IMm5Application> app = create<IMm5Application>(CLSID_Mm5Application, quits);
    ASSERT_EQ(app->put_Visible(VARIANT_TRUE), S_OK);
    // Quit ends even a visible server with status 0. The proxy app is still held afterwards, so
    // the call below reaches no server and must fail.
    EXPECT_EQ(app->Quit(), S_OK);
    EXPECT_TRUE(bn::test::exitedWith(bn::test::waitForExit(quits, 20s), 0));
    // Its objects are cut off with it.
    CComPtr<IMmDocuments> docs;
    EXPECT_TRUE(FAILED(app->get_Documents(VARIANT_FALSE, &docs)));
}

// A map of some KB whose central topic's caption is 60 MiB, open in the editor's window for a second:
// its tree and panel lay out no more of the caption than they show, and the map as read keeps the
// caption once, in its topic (within 400 MB, where laying it out took 2.5 GB and the copies read
// 570 MB); the caption stays whole for clients.
TEST_F(ProgramServer, AHugeCaptionIsLaidOutOnlyAsFarAsItIsShown)
{
    using namespace bn::standins::mm::testing;
    // 60u << 20 is 62,914,560 characters. They are all ASCII, so the UTF-16 string built from them
    // character by character is the expected caption.
    const std::string caption(60u << 20, 'x');
    const std::string path = bn::test::makeTempDir("caption") + "/caption.mmap";
    ASSERT_TRUE(writeZip(path, {{"Document.xml", mapXml(centralXml(captionXml(caption)))}}));
    pid_t pid = 0;
    CComPtr<IMm6Application> app = create<IMm6Application>(CLSID_Mm6Application, pid);
    ASSERT_TRUE(app);
    ASSERT_EQ(app->put_Visible(VARIANT_TRUE), S_OK);
    CComPtr<IMmDocuments> docs;
    ASSERT_EQ(app->get_Documents(VARIANT_FALSE, &docs), S_OK);
    CComPtr<IDispatch> opened;
    ASSERT_EQ(docs->Open(CComBSTR(path), CComBSTR(u""), VARIANT_FALSE, &opened), S_OK);
    CComPtr<IMm6Document> doc;
    ASSERT_EQ(opened->QueryInterface(IID_IMm6Document, reinterpret_cast<void**>(&doc)), S_OK);
    CComPtr<IMm6Topic> central;
    ASSERT_EQ(doc->get_CentralTopic(&central), S_OK);
    CComBSTR text;
    ASSERT_EQ(central->get_Text(&text), S_OK);
    // The caption must reach the client whole, even though the window shows only its start.
    EXPECT_TRUE(text.view() == std::u16string(caption.begin(), caption.end()));
    std::this_thread::sleep_for(1s); // the window shows the map meanwhile
    ASSERT_EQ(app->Quit(), S_OK);
    long peakKb = 0;
    // waitForExit reports the server's peak in KB. Dividing by 1024 gives MB, so a peak of 409,600
    // KB counts as 400, compared with 400 times kPeakSlack.
    EXPECT_TRUE(bn::test::exitedWith(bn::test::waitForExit(pid, 60s, &peakKb), 0));
    EXPECT_LT(peakKb / 1024, 400 * bn::test::kPeakSlack);
}

// A client's descriptors stay the client's: the server holds neither a pipe the client left
// inheritable nor the client's output files, so the pipe ends when the client closes it.
TEST_F(ProgramServer, ItHoldsNoDescriptorOfItsClient)
{
    using bn::test::ClientFiles;
    pid_t pid = 0;
    // ClientFiles is made before the creation, so the server is started while the client's
    // descriptors are open. The streams are restored only after that.
    ClientFiles client;
    CComPtr<IMm6Application> app = create<IMm6Application>(CLSID_Mm6Application, pid);
    client.restoreStreams();
    ASSERT_TRUE(app);
    EXPECT_EQ(client.heldBy(pid), "");
    // The server's descriptors 0 and 1 lead to /dev/null, not to the client's files.
    EXPECT_EQ(ClientFiles::target(pid, 0), "/dev/null");
    EXPECT_EQ(ClientFiles::target(pid, 1), "/dev/null");
    EXPECT_TRUE(client.pipeEndsWhenClosed()) << "the server holds the client's pipe";
    // Releasing the only reference leaves the hidden server without a client, so it must end with
    // status 0.
    app = nullptr;
    EXPECT_TRUE(bn::test::exitedWith(bn::test::waitForExit(pid, 20s), 0));
}

TEST_F(ProgramServer, StartedByHandWithoutAClientItSaysSoAndRegistersBothClasses)
{
    // Started with -Embedding but no client, the program must exit with status 1 and say so on
    // stderr. Both ProgIDs must still resolve afterwards.
    const auto run = bn::test::runProgram("bnmindmanager", {"-Embedding"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("without a client"), std::string::npos) << run.err;
    for (const char16_t* progId : {u"MindManager.Application.6", u"MindManager.Application.5"}) {
        CLSID clsid{};
        EXPECT_EQ(CLSIDFromProgID(progId, &clsid), S_OK);
    }
    ASSERT_EQ(bn::test::runProgram("bnmindmanager", {"-UnregServer"}).status, 0);
    CLSID clsid{};
    EXPECT_NE(CLSIDFromProgID(u"MindManager.Application.6", &clsid), S_OK);
    // Registers again, because SetUpTestSuite registers only once and later tests in the suite
    // create servers through these classes.
    ASSERT_EQ(bn::test::runProgram("bnmindmanager", {"-RegServer"}).status, 0);
}

} // namespace
