// Sinks that act while they are told of a change: they read the topic back, delete it or its parent,
// close the map or unadvise. The change in progress ends cleanly and the calls that come too late
// fail with E_UNEXPECTED (run under the sanitizers too).
#include "ModelApp.h"

using namespace bn::standins::mm;
using namespace bn::standins::mm::testing;

namespace {

// The event object's topic, in either version.
template <int N> CComPtr<typename MmVersion<N>::Topic> topicOf(IDispatch* object)
{
    CComPtr<typename MmVersion<N>::Topic> topic;
    if (object) object->QueryInterface(BN_UUIDOF(typename MmVersion<N>::Topic), reinterpret_cast<void**>(&topic));
    return topic;
}

template <int N> void sinksReadTheTopicBack()
{
    App<N> a;
    auto doc = a.addDocument();
    auto central = a.central(doc);
    std::vector<std::string> seen;
    a.sink->onEvent = [&] {
        auto topic = topicOf<N>(a.sink->lastObject);
        if (!topic) return;
        CComBSTR text;
        VARIANT_BOOL detached = VARIANT_FALSE;
        const HRESULT hr = topic->get_Text(&text);
        topic->get_IsDetached(&detached);
        seen.push_back(a.sink->events.back().substr(0, 3) + (hr == S_OK ? " " + bn::com::utf16ToUtf8(text.view()) : " gone") +
                       (detached ? " detached" : ""));
    };
    CComPtr<typename MmVersion<N>::Topic> added;
    ASSERT_EQ(central->AddSubTopic(CComBSTR(u"new"), &added), S_OK);
    EXPECT_EQ(added->Delete(), S_OK);
    EXPECT_EQ(seen, (Events{"1/1 new detached", "1/2 new", "2/1 new", "2/2 gone"}));
}

TEST(ModelReentry, SinksReadTheTopicBack)
{
    sinksReadTheTopicBack<6>();
    sinksReadTheTopicBack<5>();
}

template <int N> void sinksDeleteAndClose()
{
    App<N> a;
    auto doc = a.addDocument();
    auto central = a.central(doc);
    CComPtr<typename MmVersion<N>::Topic> parent, child;
    ASSERT_EQ(central->AddSubTopic(CComBSTR(u"parent"), &parent), S_OK);
    ASSERT_EQ(parent->AddSubTopic(CComBSTR(u"child"), &child), S_OK);
    a.heard();

    // Deleting the child, a sink deletes its parent first (and tries the child again).
    a.sink->onEvent = [&] {
        if (a.sink->events.back().rfind("2/1", 0) != 0) return;
        a.sink->onEvent = nullptr;
        EXPECT_EQ(child->Delete(), S_FALSE) << "its delete is already under way";
        EXPECT_EQ(parent->Delete(), S_OK);
    };
    EXPECT_EQ(child->Delete(), S_OK);
    EXPECT_EQ(a.heard(), (Events{"2/1", "2/1", "2/2"})) << "the child went with its parent";

    // A sink that closes the map while a property is being set.
    CComPtr<typename MmVersion<N>::Topic> other;
    ASSERT_EQ(central->AddSubTopic(CComBSTR(u"other"), &other), S_OK);
    a.heard();
    a.sink->onEvent = [&] {
        a.sink->onEvent = nullptr;
        EXPECT_EQ(doc->Close(), S_OK);
    };
    EXPECT_EQ(other->put_Text(CComBSTR(u"late")), E_UNEXPECTED);
    EXPECT_EQ(a.heard(), (Events{"4/1", "64/1"}));
    CComBSTR text;
    EXPECT_EQ(other->get_Text(&text), E_UNEXPECTED);
    EXPECT_EQ(doc->Close(), E_UNEXPECTED) << "closed once";
    EXPECT_EQ(doc->Save(), E_UNEXPECTED);
}

TEST(ModelReentry, SinksDeleteTopicsAndCloseMaps)
{
    sinksDeleteAndClose<6>();
    sinksDeleteAndClose<5>();
}

TEST(ModelReentry, SinksCloseDuringAddAndMove)
{
    App<6> a;
    auto doc = a.addDocument();
    auto central = a.central(doc);
    CComPtr<IMm6Topic> first, second;
    ASSERT_EQ(central->AddSubTopic(CComBSTR(u"first"), &first), S_OK);
    ASSERT_EQ(central->AddSubTopic(CComBSTR(u"second"), &second), S_OK);
    a.heard();

    // Closed while the new topic is not yet linked: the add fails, nothing is left half made.
    a.sink->onEvent = [&] {
        a.sink->onEvent = nullptr;
        EXPECT_EQ(doc->Close(), S_OK);
    };
    CComPtr<IMm6Topic> orphan;
    EXPECT_EQ(first->AddSubTopic(CComBSTR(u"orphan"), &orphan), E_UNEXPECTED);
    EXPECT_EQ(orphan.p, nullptr);

    // The new parent deleted by a sink at the drag event: the topic comes back where it was.
    auto doc2 = a.addDocument();
    auto central2 = a.central(doc2);
    CComPtr<IMm6Topic> a1, b1;
    ASSERT_EQ(central2->AddSubTopic(CComBSTR(u"a"), &a1), S_OK);
    ASSERT_EQ(central2->AddSubTopic(CComBSTR(u"b"), &b1), S_OK);
    a.heard();
    a.sink->onEvent = [&] {
        a.sink->onEvent = nullptr;
        EXPECT_EQ(a1->Delete(), S_FALSE) << "its move is under way";
        EXPECT_EQ(b1->Delete(), S_OK) << "the new parent goes";
    };
    CComPtr<IMmTopics> below;
    ASSERT_EQ(b1->get_SubTopics(&below), S_OK);
    EXPECT_EQ(below->Insert(a1, 1), E_UNEXPECTED);
    CComBSTR text;
    EXPECT_EQ(a1->get_Text(&text), S_OK) << "the moved topic is not lost";
    CComPtr<IMm6Topic> parent;
    EXPECT_EQ(a1->get_ParentTopic(&parent), S_OK);
    EXPECT_EQ(App<6>::guid(parent), App<6>::guid(central2));
    EXPECT_EQ(a.heard(), (Events{"32768/1", "2/1", "2/2", "65536/1", "2/1", "2/2", "1/1", "1/2", "4/1", "4/2"}));
}

TEST(ModelReentry, ASinkThatUnadvisesHearsNoMore)
{
    App<5> a;
    auto doc = a.addDocument();
    auto central = a.central(doc);
    a.heard();
    CComPtr<CRecordingSink> second;
    ASSERT_EQ(bn::com::createObject(&second), S_OK);
    DWORD cookie2 = 0;
    ASSERT_EQ(a.point->Advise(static_cast<DMm5Events*>(second.p), &cookie2), S_OK);
    a.sink->onEvent = [&] {
        a.point->Unadvise(a.cookie);
        a.point->Unadvise(cookie2); // the other sink, before its turn
        a.point.Release();
        a.source.Release();
        a.sink->onEvent = nullptr;
    };
    CComPtr<IMm5Topic> t;
    ASSERT_EQ(central->AddSubTopic(CComBSTR(u"t"), &t), S_OK);
    EXPECT_EQ(a.heard(), Events{"1/1"});
    EXPECT_TRUE(second->events.empty());
    EXPECT_EQ(t->Delete(), S_OK);
    EXPECT_EQ(a.heard(), Events{});
}

} // namespace
