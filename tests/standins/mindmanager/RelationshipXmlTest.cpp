// A relationship's XML through the automation: get gives its whole element as the map holds it, one
// to a floating topic too (which the stand-in keeps as read); put makes a relationship what an element
// says, its ends included, as long as they are topics of the map, floating ones too, and keeps it
// through a save; anything else changes nothing.
#include "MapFixtures.h"
#include "ModelApp.h"
#include "NotePictureFixtures.h"

#include "common/MmOid.h"
#include "support/QtApp.h"
#include "support/TempEnv.h"

using namespace bn::standins::mm;
using namespace bn::standins::mm::testing;

namespace
{

std::string utf8(const CComBSTR& text)
{
    return bn::com::utf16ToUtf8(text.view());
}

std::vector<CComPtr<IMmRelationship>> relationshipsOf(IMm6Topic* topic)
{
    std::vector<CComPtr<IMmRelationship>> found;
    CComPtr<IMmRelationships> all;
    LONG count = 0;
    EXPECT_EQ(topic->get_Relationships(-1, &all), S_OK);
    EXPECT_EQ(all->get_Count(&count), S_OK);
    for (LONG i = 1; i <= count; ++i) {
        CComPtr<IMmRelationship> r;
        EXPECT_EQ(all->get_Item(i, &r), S_OK);
        found.push_back(r);
    }
    return found;
}

std::string xmlOf(IMmRelationship* r)
{
    CComBSTR xml;
    EXPECT_EQ(r->get_Xml(&xml), S_OK);
    return utf8(xml);
}

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

TEST(RelationshipXml, GetGivesTheElementAndPutMakesItBetweenOtherEnds)
{
    bn::test::qtApp();
    const std::string dir = bn::test::makeTempDir("relationshipxml");
    ASSERT_TRUE(writeZip(dir + "/rich.mmap", richArchive()));
    App<6> a;
    CComPtr<IMm6Document> map = a.open(dir + "/rich.mmap");
    ASSERT_TRUE(map);
    CComPtr<IMm6Topic> central = a.central(map);
    CComPtr<IMmTopics> subtopics;
    ASSERT_EQ(central->get_SubTopics(&subtopics), S_OK);
    CComPtr<IDispatch> item;
    ASSERT_EQ(subtopics->get_Item(2, &item), S_OK);
    CComPtr<IMm6Topic> build;
    ASSERT_EQ(item->QueryInterface(IID_IMm6Topic, reinterpret_cast<void**>(&build)), S_OK);
    ASSERT_EQ(App<6>::guid(build), guid(3));

    // Build has the labelled one from Plan and the one to the floating topic, which gives no topic.
    auto links = relationshipsOf(build);
    ASSERT_EQ(links.size(), 2u);
    const std::string drawn = xmlOf(links[0]), floating = xmlOf(links[1]);
    for (const char* part : {"xmlns:ap=\"http://schemas.mindjet.com/MindManager/Application/2003\"", "CX=\"-25.\"",
                             "PlainText=\"depends on\"", "AutoRouting=\"false\""})
        EXPECT_NE(drawn.find(part), std::string::npos) << part << "\n" << drawn;
    EXPECT_NE(floating.find("OIdRef=\"" + oid(5) + "\""), std::string::npos) << floating;
    CComPtr<IDispatch> end;
    EXPECT_EQ(links[1]->get_Topic2(&end), S_FALSE);
    EXPECT_FALSE(end);

    // Build goes with both; a new topic takes them again through their elements.
    ASSERT_EQ(build->Delete(), S_OK);
    CComPtr<IMm6Topic> again;
    ASSERT_EQ(central->AddSubTopic(CComBSTR(u"Again"), &again), S_OK);
    const std::string now = OidFromGuid(App<6>::guid(again));
    ASSERT_TRUE(relationshipsOf(again).empty());
    CComPtr<IMmRelationships> all;
    ASSERT_EQ(again->get_Relationships(-1, &all), S_OK);
    CComPtr<IMmRelationship> first, second;
    ASSERT_EQ(all->Add(central, CComBSTR(u"made"), &first), S_OK);
    EXPECT_EQ(first->put_Xml(CComBSTR(bn::com::utf8ToUtf16(replaced(drawn, oid(3), now)))), S_OK);
    ASSERT_EQ(all->Add(again, CComBSTR(u""), &second), S_OK);
    EXPECT_EQ(second->put_Xml(CComBSTR(bn::com::utf8ToUtf16(replaced(floating, oid(3), now)))), S_OK);
    links = relationshipsOf(again);
    ASSERT_EQ(links.size(), 2u);
    CComPtr<IDispatch> one, two;
    ASSERT_EQ(links[0]->get_Topic1(&one), S_OK);
    ASSERT_EQ(links[0]->get_Topic2(&two), S_OK);
    EXPECT_EQ(App<6>::guid(bn::com::CComQIPtr<IMm6Topic>(one)), guid(2)) << "its ends are the element's";
    EXPECT_EQ(App<6>::guid(bn::com::CComQIPtr<IMm6Topic>(two)), App<6>::guid(again));
    CComPtr<IMmTopics> labels;
    LONG count = 0;
    ASSERT_EQ(links[0]->get_Labels(&labels), S_OK);
    EXPECT_EQ(labels->get_Count(&count), S_OK);
    EXPECT_EQ(count, 1) << "the element's label, not the one it was made with";
    EXPECT_EQ(xmlOf(links[0]).find(oid(6)), std::string::npos) << "each keeps its own OId";

    // What names no topic of the map, or is no relationship, changes nothing.
    for (const std::string& wrong : {replaced(floating, oid(5), oid(12)), std::string("<ap:Topic/>"),
                                     std::string("<ap:Relationship")}) {
        SCOPED_TRACE(wrong);
        const std::string before = xmlOf(links[1]);
        EXPECT_EQ(links[1]->put_Xml(CComBSTR(bn::com::utf8ToUtf16(wrong))), E_INVALIDARG);
        EXPECT_EQ(xmlOf(links[1]), before);
    }

    // A start tag ending in blanks gives the same text again once what it gave is put back.
    std::string blanks = xmlOf(links[0]);
    blanks.insert(blanks.find('>'), " \t ");
    ASSERT_EQ(links[0]->put_Xml(CComBSTR(bn::com::utf8ToUtf16(blanks))), S_OK);
    const std::string given = xmlOf(links[0]);
    ASSERT_EQ(links[0]->put_Xml(CComBSTR(bn::com::utf8ToUtf16(given))), S_OK);
    EXPECT_EQ(xmlOf(links[0]), given);

    ASSERT_EQ(map->SaveAs(CComBSTR(bn::com::utf8ToUtf16(dir + "/again.mmap")), 0), S_OK);
    const std::string saved = archiveEntry(dir + "/again.mmap", "Document.xml").value_or("");
    for (const std::string& part :
         {std::string("AutoRouting=\"false\""), std::string("CX=\"-25.\""), "OIdRef=\"" + oid(5) + "\"",
          "OIdRef=\"" + now + "\""})
        EXPECT_NE(saved.find(part), std::string::npos) << part;
    EXPECT_EQ(saved.find(oid(3)), std::string::npos) << "the deleted topic is named nowhere";
    CComPtr<IMm6Document> back = a.open(dir + "/again.mmap");
    ASSERT_TRUE(back);
    CComPtr<IMmTopics> backTopics;
    ASSERT_EQ(a.central(back)->get_SubTopics(&backTopics), S_OK);
    CComPtr<IDispatch> backAgain;
    ASSERT_EQ(backTopics->get_Item(2, &backAgain), S_OK);
    EXPECT_EQ(relationshipsOf(bn::com::CComQIPtr<IMm6Topic>(backAgain)).size(), 2u);
}

} // namespace
