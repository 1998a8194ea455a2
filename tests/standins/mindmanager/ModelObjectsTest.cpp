// The objects of both versions: which ids each answers, where each collection starts counting, null
// pointers, Find as topics come and go, and calls on a deleted topic or a closed map.
#include "ModelApp.h"

using namespace bn::standins::mm;
using namespace bn::standins::mm::testing;

namespace {

// Only the HRESULT of QueryInterface is returned; any interface it hands out goes into the local
// CComPtr, which releases it when the function returns.
template <class Itf> HRESULT ask(IUnknown* unk)
{
    CComPtr<Itf> itf;
    return unk->QueryInterface(BN_UUIDOF(Itf), reinterpret_cast<void**>(&itf));
}

// Other is MmVersion<5> when N is 6 and MmVersion<6> when N is 5, so the application, document and
// central topic must each refuse the other version's interface with E_NOINTERFACE.
template <int N> void answersItsOwnIds(Where where)
{
    using Other = MmVersion<N == 6 ? 5 : 6>;
    App<N> a(where);
    EXPECT_EQ(ask<typename Other::Application>(a.app), E_NOINTERFACE);
    EXPECT_EQ(ask<IDispatch>(a.app), S_OK);
    auto doc = a.addDocument();
    EXPECT_EQ(ask<typename Other::Document>(doc), E_NOINTERFACE);
    auto central = a.central(doc);
    EXPECT_EQ(ask<typename Other::Topic>(central), E_NOINTERFACE);
    // Of the two versions, only version 5's central topic answers IMm5MapObject.
    EXPECT_EQ(ask<IMm5MapObject>(central), N == 5 ? S_OK : E_NOINTERFACE);
    if constexpr (N == 5) {
        CComPtr<IMm5MapObject> object;
        ASSERT_EQ(central->QueryInterface(IID_IMm5MapObject, reinterpret_cast<void**>(&object)), S_OK);
        LONG kind = 0;
        EXPECT_EQ(object->get_Kind(&kind), S_OK);
        EXPECT_EQ(kind, 1);
    }

    CComBSTR guid;
    ASSERT_EQ(central->get_Guid(&guid), S_OK);
    const std::u16string g(guid.view());
    // 38 characters is the braced GUID form: 32 hex digits, 4 hyphens and two braces; only the
    // length and the opening brace are checked.
    EXPECT_EQ(g.size(), 38u);
    EXPECT_EQ(g.front(), u'{');
    // Any lower-case a to f fails, so the hex letters must be upper case; digits, hyphens and
    // braces pass.
    for (char16_t c : g) EXPECT_FALSE(c >= u'a' && c <= u'f') << "upper case";

    // Documents and topics count from 1, relationships from 0.
    CComPtr<IMmDocuments> docs;
    ASSERT_EQ(a.app->get_Documents(VARIANT_FALSE, &docs), S_OK);
    CComPtr<IDispatch> item;
    EXPECT_EQ(docs->get_Item(0, &item), E_INVALIDARG);
    EXPECT_EQ(docs->get_Item(1, &item), S_OK);
    CComPtr<typename App<N>::V::Topic> one, two;
    ASSERT_EQ(central->AddSubTopic(CComBSTR(u"one"), &one), S_OK);
    ASSERT_EQ(central->AddSubTopic(CComBSTR(u"two"), &two), S_OK);
    CComPtr<IMmTopics> subtopics;
    ASSERT_EQ(central->get_SubTopics(&subtopics), S_OK);
    CComPtr<IDispatch> first;
    // Subtopics count from 1 too: index 0 is refused, and item 1 is checked by GUID to be "one",
    // the first topic added.
    EXPECT_EQ(subtopics->get_Item(0, &first), E_INVALIDARG);
    ASSERT_EQ(subtopics->get_Item(1, &first), S_OK);
    CComPtr<typename App<N>::V::Topic> firstTopic;
    ASSERT_EQ(first->QueryInterface(BN_UUIDOF(typename App<N>::V::Topic), reinterpret_cast<void**>(&firstTopic)), S_OK);
    EXPECT_EQ(App<N>::guid(firstTopic), App<N>::guid(one));
    CComPtr<IMmRelationships> relationships;
    ASSERT_EQ(one->get_Relationships(-1, &relationships), S_OK);
    CComPtr<IMmRelationship> link;
    // A relationship from "one" to "two" with a label gets a label topic, which its Labels
    // collection returns as item 1 and which must report IsLabel.
    ASSERT_EQ(relationships->Add(two, CComBSTR(u"label"), &link), S_OK);
    CComPtr<IMmRelationship> zeroth, oneth, twoth;
    // With exactly one relationship, only index 1 answers; 0 and 2 both give E_INVALIDARG.
    EXPECT_EQ(relationships->get_Item(0, &zeroth), E_INVALIDARG) << "relationships count from 1, as topics do";
    EXPECT_EQ(relationships->get_Item(1, &oneth), S_OK);
    EXPECT_EQ(relationships->get_Item(2, &twoth), E_INVALIDARG);
    CComPtr<IMmTopics> labels;
    ASSERT_EQ(link->get_Labels(&labels), S_OK);
    CComPtr<IDispatch> label;
    ASSERT_EQ(labels->get_Item(1, &label), S_OK);
    CComPtr<typename App<N>::V::Topic> labelTopic;
    ASSERT_EQ(label->QueryInterface(BN_UUIDOF(typename App<N>::V::Topic), reinterpret_cast<void**>(&labelTopic)), S_OK);
    VARIANT_BOOL isLabel = VARIANT_FALSE, detached = VARIANT_TRUE;
    EXPECT_EQ(labelTopic->get_IsLabel(&isLabel), S_OK);
    EXPECT_EQ(isLabel, VARIANT_TRUE);
    // "one" sits under the central topic, so it must not be detached; detached starts as
    // VARIANT_TRUE so an untouched value fails.
    EXPECT_EQ(one->get_IsDetached(&detached), S_OK);
    EXPECT_EQ(detached, VARIANT_FALSE);
}

// Both versions run in this process and in another, so the two places must agree;
// bn::test::killAndReapChildren is called once after all four runs.
TEST(ModelObjects, EachVersionAnswersItsOwnIds)
{
    answersItsOwnIds<6>(Where::InProcess);
    answersItsOwnIds<5>(Where::InProcess);
    answersItsOwnIds<6>(Where::OtherProcess);
    answersItsOwnIds<5>(Where::OtherProcess);
    bn::test::killAndReapChildren();
}

template <int N> void findFollowsTheMap(Where where)
{
    App<N> a(where);
    auto doc = a.addDocument();
    auto central = a.central(doc);
    CComPtr<IMmTopicFinder> all;
    // The finder is taken before the topic is added, so every Find below checks that it follows
    // later inserts, deletes and pastes rather than a snapshot.
    ASSERT_EQ(doc->get_AllTopics(2, 0, &all), S_OK);
    CComPtr<typename App<N>::V::Topic> added;
    ASSERT_EQ(central->AddSubTopic(CComBSTR(u"added"), &added), S_OK);
    const std::u16string guid = App<N>::guid(added);
    CComPtr<IDispatch> found;
    EXPECT_EQ(all->Find(CComBSTR(guid), &found), S_OK) << "after insert";
    found.Release();
    // Only A to F are lowered; digits, hyphens and braces stay, so the second Find shows ids match
    // in any case.
    std::u16string lower = guid;
    for (char16_t& c : lower)
        if (c >= u'A' && c <= u'F') c = char16_t(c - u'A' + u'a');
    EXPECT_EQ(all->Find(CComBSTR(lower), &found), S_OK) << "any case";
    found.Release();

    // The topic is selected and copied before it is deleted, so the Paste further down has a copy
    // to put back.
    CComPtr<IMmSelection> selection;
    ASSERT_EQ(doc->get_Selection(&selection), S_OK);
    EXPECT_EQ(selection->Add(added), S_OK);
    EXPECT_EQ(selection->Copy(), S_OK);
    EXPECT_EQ(added->Delete(), S_OK);
    // A missing id gives S_FALSE with the out pointer left null, not an error.
    EXPECT_EQ(all->Find(CComBSTR(guid), &found), S_FALSE) << "after delete";
    EXPECT_EQ(found.p, nullptr);
    CComBSTR text;
    // The deleted topic's object is still held by added, but reading or writing it now gives
    // E_UNEXPECTED.
    EXPECT_EQ(added->get_Text(&text), E_UNEXPECTED) << "a deleted topic";
    EXPECT_EQ(added->put_Text(CComBSTR(u"x")), E_UNEXPECTED);

    VARIANT zero;
    zero.vt = VT_I4;
    zero.lVal = 0;
    EXPECT_EQ(selection->Paste(zero), S_OK);
    LONG count = 0;
    EXPECT_EQ(all->get_Count(&count), S_OK);
    // After the delete and the paste the map holds the central topic and the pasted copy, so the
    // finder counts 2 and item 2 is the copy.
    EXPECT_EQ(count, 2);
    CComPtr<IDispatch> pasted;
    ASSERT_EQ(all->get_Item(2, &pasted), S_OK);
    CComPtr<typename App<N>::V::Topic> pastedTopic;
    ASSERT_EQ(pasted->QueryInterface(BN_UUIDOF(typename App<N>::V::Topic), reinterpret_cast<void**>(&pastedTopic)),
              S_OK);
    const std::u16string pastedGuid = App<N>::guid(pastedTopic);
    EXPECT_NE(pastedGuid, guid) << "a pasted copy is a new topic";
    EXPECT_EQ(all->Find(CComBSTR(pastedGuid), &found), S_OK) << "after paste";
    found.Release();
    EXPECT_EQ(pastedTopic->get_Text(&text), S_OK);
    EXPECT_EQ(text.view(), u"added");

    // Once the document is closed, the finder and the central topic taken from it both answer
    // E_UNEXPECTED.
    EXPECT_EQ(doc->Close(), S_OK);
    EXPECT_EQ(all->Find(CComBSTR(pastedGuid), &found), E_UNEXPECTED) << "a closed map";
    text.Empty();
    EXPECT_EQ(central->get_Text(&text), E_UNEXPECTED);
}

TEST(ModelObjects, FindFollowsInsertDeleteAndPaste)
{
    findFollowsTheMap<6>(Where::InProcess);
    findFollowsTheMap<5>(Where::InProcess);
    findFollowsTheMap<6>(Where::OtherProcess);
    findFollowsTheMap<5>(Where::OtherProcess);
    bn::test::killAndReapChildren();
}

TEST(ModelObjects, NullPointersAreRefused)
{
    App<6> a;
    auto doc = a.addDocument();
    auto central = a.central(doc);
    EXPECT_EQ(a.app->get_Documents(VARIANT_FALSE, nullptr), E_POINTER);
    EXPECT_EQ(a.app->get_ActiveDocument(nullptr), E_POINTER);
    EXPECT_EQ(a.app->get_MainWindowHandle(nullptr), E_POINTER);
    EXPECT_EQ(doc->get_CentralTopic(nullptr), E_POINTER);
    EXPECT_EQ(doc->get_AllTopics(2, 0, nullptr), E_POINTER);
    EXPECT_EQ(central->get_Guid(nullptr), E_POINTER);
    EXPECT_EQ(central->AddSubTopic(CComBSTR(u"x"), nullptr), E_POINTER);
    EXPECT_EQ(central->get_SubTopics(nullptr), E_POINTER);
    CComPtr<IMmTopics> subtopics;
    ASSERT_EQ(central->get_SubTopics(&subtopics), S_OK);
    EXPECT_EQ(subtopics->Insert(nullptr, 1), E_POINTER);
    CComPtr<IMmTopicFinder> all;
    ASSERT_EQ(doc->get_AllTopics(2, 0, &all), S_OK);
    EXPECT_EQ(all->Find(CComBSTR(u"{00000000-0000-0000-0000-000000000000}"), nullptr), E_POINTER);
    LONG handle = 0;
    EXPECT_EQ(a.app->get_MainWindowHandle(&handle), S_OK);
    EXPECT_EQ(handle, 7);
}

// Moves that would break the tree are refused and change nothing.
TEST(ModelObjects, ImpossibleMovesAreRefused)
{
    App<6> a;
    auto doc = a.addDocument();
    auto central = a.central(doc);
    CComPtr<IMm6Topic> parent, child;
    ASSERT_EQ(central->AddSubTopic(CComBSTR(u"parent"), &parent), S_OK);
    ASSERT_EQ(parent->AddSubTopic(CComBSTR(u"child"), &child), S_OK);
    // heard drains the events of the two adds, so the check after the refused inserts sees only
    // what those inserts raised.
    a.heard();
    CComPtr<IMmTopics> below;
    ASSERT_EQ(child->get_SubTopics(&below), S_OK);
    // below is the child's subtopic collection, so putting parent there would place a topic
    // beneath its own descendant.
    EXPECT_EQ(below->Insert(parent, 1), E_INVALIDARG) << "below itself";
    EXPECT_EQ(below->Insert(central, 1), E_INVALIDARG) << "the central topic";
    // The child has no subtopics, so position 5 lies past the end of an empty collection.
    EXPECT_EQ(below->Insert(child, 5), E_INVALIDARG) << "past the end";
    EXPECT_EQ(a.heard(), Events{});

    // Another map's topic is not this map's.
    auto other = a.addDocument();
    CComPtr<IMmTopics> otherTopics;
    ASSERT_EQ(a.central(other)->get_SubTopics(&otherTopics), S_OK);
    // child belongs to the first map, so the second map's collection refuses it.
    EXPECT_EQ(otherTopics->Insert(child, 1), E_INVALIDARG);
}

} // namespace

namespace {

// No insert, paste or move makes a map deeper than a map file may be (1,000 levels).
TEST(ModelObjects, MapsStayWithinAThousandLevels)
{
    App<6> a;
    a.addDocument();
    auto& map = *a.model->activeMap();
    std::u16string deepest = map.doc.central().guid;
    // Each insert writes the new topic's GUID back into deepest, so the loop builds a chain of
    // 1,000 topics, the last at level 1,000 counting the central topic as 0.
    for (int level = 1; level <= 1000; ++level) {
        ASSERT_EQ(a.model->insertTopic(map, deepest, -1, u"level", &deepest), S_OK) << level;
    }
    EXPECT_EQ(a.model->insertTopic(map, deepest, -1, u"too deep"), E_INVALIDARG);

    // A topic with one subtopic, copied: it fits below level 998 but not below the deepest topic.
    std::u16string top, sub;
    ASSERT_EQ(a.model->insertTopic(map, map.doc.central().guid, -1, u"two levels", &top), S_OK);
    ASSERT_EQ(a.model->insertTopic(map, top, -1, u"below", &sub), S_OK);
    ASSERT_EQ(a.model->copy(map, {top}), S_OK);
    a.heard();
    // Pasting the two-level copy below the deepest topic would need levels 1,001 and 1,002; moving
    // top there needs the same, so both are refused.
    EXPECT_EQ(a.model->paste(map, deepest), E_INVALIDARG);
    EXPECT_EQ(a.model->moveTopic(map, top, deepest, -1), E_INVALIDARG);
    EXPECT_EQ(a.heard(), Events{}) << "nothing was half done";
    // parentOfDeepest is at level 999 and its parent at 998, so top moves to 999 and its subtopic
    // to 1,000, which fits.
    const MapTopic* parentOfDeepest = map.doc.find(deepest)->parent();
    EXPECT_EQ(a.model->moveTopic(map, top, parentOfDeepest->parent()->guid, -1), S_OK);
}

// The window hears of changes made by clients.
TEST(ModelObjects, TheHostHearsOfChanges)
{
    // Each kind of change bumps its own counter on the host: a new document a map list, an added
    // topic a tree, new text a topic, a summary change a map; Visible and Quit are recorded too.
    App<5> a;
    auto doc = a.addDocument();
    EXPECT_EQ(a.host.mapLists, 1);
    CComPtr<IMm5Topic> topic;
    ASSERT_EQ(a.central(doc)->AddSubTopic(CComBSTR(u"t"), &topic), S_OK);
    EXPECT_EQ(a.host.trees, 1);
    EXPECT_EQ(topic->put_Text(CComBSTR(u"u")), S_OK);
    EXPECT_EQ(a.host.topics, 1);
    CComPtr<IMmSummary> summary;
    ASSERT_EQ(doc->get_Summary(&summary), S_OK);
    EXPECT_EQ(summary->put_Author(CComBSTR(u"Ann")), S_OK);
    EXPECT_EQ(a.host.maps, 1);
    EXPECT_EQ(a.app->put_Visible(VARIANT_TRUE), S_OK);
    EXPECT_TRUE(a.host.visible);
    EXPECT_EQ(a.app->Quit(), S_OK);
    EXPECT_EQ(a.host.quits, 1);
}

} // namespace
