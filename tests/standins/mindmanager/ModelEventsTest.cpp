// The event table: each change, made by a client through the objects or by the window through the
// model, sends exactly its (flag, phase) sequence, in both versions, to a sink in this process and
// (through a local server of the model) to a sink in another.
#include "ModelApp.h"

#include "support/TempEnv.h"

using namespace bn::standins::mm;
using namespace bn::standins::mm::testing;

namespace {

// Each step checks exactly the events heard since the previous heard() call, so a call that only
// discards events marks where a step's expectations begin.
template <int N> void topicEvents(Where where)
{
    App<N> a(where);
    auto doc = a.addDocument();
    // There is no "256/2" here, unlike the second add in mapEvents, because no map was active yet.
    EXPECT_EQ(a.heard(), (Events{"8/2", "128/2"})) << "no map was active before";
    auto central = a.central(doc);
    CComPtr<typename App<N>::V::Topic> child, grandchild;
    ASSERT_EQ(central->AddSubTopic(CComBSTR(u"child"), &child), S_OK);
    EXPECT_EQ(a.heard(), (Events{"1/1", "1/2"})) << "add";
    ASSERT_EQ(child->AddSubTopic(CComBSTR(u"grandchild"), &grandchild), S_OK);
    // This discards the grandchild's add pair, so the next check sees only the property sets.
    a.heard();
    EXPECT_EQ(child->put_Text(CComBSTR(u"renamed")), S_OK);
    CComPtr<IMmTask> task;
    ASSERT_EQ(child->get_Task(&task), S_OK);
    EXPECT_EQ(task->put_Priority(3), S_OK);
    // Priority 12 is refused, so only two set pairs are heard: one for the text and one for
    // priority 3.
    EXPECT_EQ(task->put_Priority(12), E_INVALIDARG);
    EXPECT_EQ(a.heard(), (Events{"4/1", "4/2", "4/1", "4/2"})) << "each property set, nothing for a refused one";

    // Copy the child (with its subtopic) and paste it below the central topic: parents first.
    CComPtr<IMmSelection> selection;
    ASSERT_EQ(doc->get_Selection(&selection), S_OK);
    EXPECT_EQ(child->Select(), S_OK);
    EXPECT_EQ(selection->Copy(), S_OK);
    EXPECT_EQ(selection->RemoveAll(), S_OK);
    VARIANT zero;
    zero.vt = VT_I4;
    zero.lVal = 0;
    // A VT_I4 zero is the Paste argument. The copy brings two add pairs, the child's first and
    // then its subtopic's.
    EXPECT_EQ(selection->Paste(zero), S_OK);
    EXPECT_EQ(a.heard(), (Events{"1/1", "1/2", "1/1", "1/2"})) << "paste";

    // Cut: the topic's delete pair only, its subtopic goes silently.
    EXPECT_EQ(child->Select(), S_OK);
    // Only one delete pair is heard even though the grandchild goes with the child, and the
    // grandchild's object then answers E_UNEXPECTED.
    EXPECT_EQ(selection->Cut(), S_OK);
    EXPECT_EQ(a.heard(), (Events{"2/1", "2/2"})) << "cut";
    CComBSTR text;
    EXPECT_EQ(grandchild->get_Text(&text), E_UNEXPECTED) << "a cut subtopic is gone";

    CComPtr<IMmTopics> subtopics;
    ASSERT_EQ(central->get_SubTopics(&subtopics), S_OK);
    LONG count = 0;
    EXPECT_EQ(subtopics->get_Count(&count), S_OK);
    ASSERT_EQ(count, 1);
    CComPtr<IDispatch> pasted;
    // With a count of 1, index 1 reads the only subtopic, so items count from one. This is the
    // pasted copy, because the original child was cut.
    ASSERT_EQ(subtopics->get_Item(1, &pasted), S_OK);
    CComPtr<typename App<N>::V::Topic> pastedTopic;
    ASSERT_EQ(pasted->QueryInterface(BN_UUIDOF(typename App<N>::V::Topic), reinterpret_cast<void**>(&pastedTopic)),
              S_OK);
    EXPECT_EQ(pastedTopic->Delete(), S_OK);
    EXPECT_EQ(a.heard(), (Events{"2/1", "2/2"})) << "delete";
    EXPECT_EQ(central->Delete(), E_INVALIDARG) << "the central topic stays";
    // The earlier Cut emptied the selection, so this Cut finds nothing and returns S_FALSE.
    EXPECT_EQ(selection->Cut(), S_FALSE) << "nothing selected is left";
    EXPECT_EQ(central->Select(), S_OK);
    EXPECT_EQ(selection->Cut(), S_OK);
    // When the central topic is cut, it stays in place and no event is sent.
    EXPECT_EQ(a.heard(), Events{}) << "cutting the central topic copies it";
}

TEST(ModelEvents, TopicChangesInVersionSix)
{
    // Each version runs the same sequence, first against the model in this process and then
    // against the local server.
    topicEvents<6>(Where::InProcess);
    topicEvents<6>(Where::OtherProcess);
}

TEST(ModelEvents, TopicChangesInVersionFive)
{
    topicEvents<5>(Where::InProcess);
    topicEvents<5>(Where::OtherProcess);
}

// A topic with a subtopic moved below another: version 6 tells drag and drop and then the topic's
// delete, add and modify pairs; version 5 its delete pair and the add pairs of it and its subtopic.
template <int N> Events moveEvents(bool byInsert, Where where = Where::InProcess)
{
    App<N> a(where);
    auto doc = a.addDocument();
    auto central = a.central(doc);
    CComPtr<typename App<N>::V::Topic> first, second, below;
    EXPECT_EQ(central->AddSubTopic(CComBSTR(u"first"), &first), S_OK);
    EXPECT_EQ(central->AddSubTopic(CComBSTR(u"second"), &second), S_OK);
    EXPECT_EQ(first->AddSubTopic(CComBSTR(u"below"), &below), S_OK);
    // The events of the setup adds are discarded so that only the move is returned.
    a.heard();
    if (byInsert) {
        CComPtr<IMmTopics> subtopics;
        EXPECT_EQ(second->get_SubTopics(&subtopics), S_OK);
        // Insert puts `first` at position 1 among `second`'s subtopics. The other branch moves it
        // through the model with -1 as the position, and both must yield the same events.
        EXPECT_EQ(subtopics->Insert(first, 1), S_OK);
    } else {
        auto& map = *a.model->activeMap();
        // `a.model` is null out of process, so this branch is only called with Where::InProcess.
        EXPECT_EQ(a.model->moveTopic(map, App<N>::guid(first), App<N>::guid(second), -1), S_OK);
    }
    CComPtr<typename App<N>::V::Topic> parent;
    EXPECT_EQ(first->get_ParentTopic(&parent), S_OK);
    EXPECT_EQ(App<N>::guid(parent), App<N>::guid(second));
    CComBSTR text;
    EXPECT_EQ(below->get_Text(&text), S_OK) << "the subtopic moved with it";
    return a.heard();
}

TEST(ModelEvents, MovesInBothVersions)
{
    const Events six{"32768/1", "65536/1", "2/1", "2/2", "1/1", "1/2", "4/1", "4/2"};
    EXPECT_EQ(moveEvents<6>(false), six);
    EXPECT_EQ(moveEvents<6>(true), six);
    EXPECT_EQ(moveEvents<6>(true, Where::OtherProcess), six);
    const Events five{"2/1", "2/2", "1/1", "1/2", "1/1", "1/2"};
    EXPECT_EQ(moveEvents<5>(false), five);
    EXPECT_EQ(moveEvents<5>(true), five);
    EXPECT_EQ(moveEvents<5>(true, Where::OtherProcess), five);
}

template <int N> void mapEvents(Where where)
{
    App<N> a(where);
    auto first = a.addDocument();
    auto second = a.addDocument();
    // The second add starts with "256/2" because a map was already active, which the first add did
    // not have.
    EXPECT_EQ(a.heard(), (Events{"8/2", "128/2", "256/2", "8/2", "128/2"}));
    const std::string path = bn::test::makeTempDir("mapevents") + "/map.mmap";
    EXPECT_EQ(second->SaveAs(CComBSTR(bn::com::utf8ToUtf16(path)), 0), S_OK);
    EXPECT_EQ(a.heard(), Events{"32/2"});
    // Save on an untitled map returns E_FAIL and sends nothing.
    EXPECT_EQ(first->Save(), E_FAIL) << "an untitled map needs SaveAs";
    EXPECT_EQ(a.heard(), Events{});
    EXPECT_EQ(second->Close(), S_OK);
    // Closing a map is heard as a single "64/1", with no second phase.
    EXPECT_EQ(a.heard(), Events{"64/1"});
    CComBSTR name;
    EXPECT_EQ(second->get_Name(&name), E_UNEXPECTED) << "a closed map";

    CComPtr<IMmDocuments> docs;
    ASSERT_EQ(a.app->get_Documents(VARIANT_FALSE, &docs), S_OK);
    CComPtr<IDispatch> opened;
    ASSERT_EQ(docs->Open(CComBSTR(bn::com::utf8ToUtf16(path)), CComBSTR(u""), VARIANT_FALSE, &opened), S_OK);
    // Opening a map yields "256/2", "16/2" and "128/2" in that order, because a map was already
    // active.
    EXPECT_EQ(a.heard(), (Events{"256/2", "16/2", "128/2"}));
    CComPtr<typename App<N>::V::Document> active;
    ASSERT_EQ(a.app->get_ActiveDocument(&active), S_OK);
    CComBSTR fullName;
    EXPECT_EQ(active->get_FullName(&fullName), S_OK);
    EXPECT_EQ(bn::com::utf16ToUtf8(fullName.view()), path) << "an opened map becomes active";
}

TEST(ModelEvents, MapsInVersionSix)
{
    mapEvents<6>(Where::InProcess);
    mapEvents<6>(Where::OtherProcess);
}

TEST(ModelEvents, MapsInVersionFive)
{
    mapEvents<5>(Where::InProcess);
    mapEvents<5>(Where::OtherProcess);
    // This comes last in the file, after every out-of-process run above has finished with its
    // server.
    bn::test::killAndReapChildren();
}

} // namespace
