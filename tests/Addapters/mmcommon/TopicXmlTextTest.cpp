#include "Addapters/mmcommon/TextEdits.h"
#include "Addapters/mmcommon/TopicXmlText.h"
#include "platform/com/Bstr.h"

#include <gtest/gtest.h>

TEST(TopicXmlText, FindsTheTopsOwnChildren)
{
    const std::u16string xml =
        u"<?xml version=\"1.0\"?><!-- c --><ap:Topic a=\"x>y\"><ap:Text PlainText='a/b'/><ap:SubTopics><ap:Topic>"
        u"<ap:InkGroup/></ap:Topic></ap:SubTopics><![CDATA[</ap:Topic>]]><ap:InkGroup>t</ap:InkGroup ></ap:Topic>\n";
    TopicXmlText topic;
    ASSERT_TRUE(topic.parse(xml));
    EXPECT_EQ(topic.top().name, u"ap:Topic");
    EXPECT_EQ(xml.substr(topic.top().endTagBegin, 11), u"</ap:Topic>");
    ASSERT_EQ(topic.children().size(), 3u);
    const char16_t* names[] = {u"ap:Text", u"ap:SubTopics", u"ap:InkGroup"};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(topic.children()[i].name, names[i]);
    const auto& ink = topic.children()[2];
    EXPECT_EQ(xml.substr(ink.begin, ink.end - ink.begin), u"<ap:InkGroup>t</ap:InkGroup >");
    const auto value = topic.attributeValue(topic.children()[0], u"PlainText");
    ASSERT_TRUE(value);
    EXPECT_EQ(xml.substr(value->first, value->second - value->first), u"a/b");
    EXPECT_FALSE(topic.attributeValue(topic.children()[0], u"Plain"));
}

TEST(TopicXmlText, RefusesWhatIsNotOneElement)
{
    for (const char16_t* xml : {u"", u"text", u"<a>", u"<a></b>", u"<a/><b/>", u"<a/>x", u"<!DOCTYPE a><a/>",
                                u"<a b=\"1></a>", u"<a><!-- open</a>"}) {
        TopicXmlText topic;
        EXPECT_FALSE(topic.parse(xml)) << bn::com::utf16ToUtf8(xml);
    }
    TopicXmlText topic;
    ASSERT_TRUE(topic.parse(u" <ap:Topic/> "));
    EXPECT_TRUE(topic.top().empty);
    EXPECT_TRUE(topic.children().empty());
}

TEST(TextEdits, AppliesAtThePositionsOfTheOriginal)
{
    TextEdits edits;
    edits.insert(6, u"[2]");
    edits.erase(0, 2);
    edits.replace(3, 4, u"D");
    edits.insert(6, u"[3]");
    EXPECT_EQ(edits.applyTo(u"abcdef"), u"cDef[2][3]");
}

// A map's text cut into its topics in the order a reader walks them (the subtopics of the first
// "ap:SubTopics" only; floating topics and a second "ap:SubTopics" are no subtopics), and each topic's
// own text: without its subtopics, with the top's namespace declarations it lacks.
TEST(TopicXmlText, CutsAMapIntoTheTopicsAReaderWalks)
{
    const std::u16string map =
        u"<?xml version=\"1.0\"?><ap:Topic OId=\"t\" xmlns:ap=\"urn:a\" xmlns:cor='urn:c' Other=\"x\">"
        u"<ap:Text PlainText=\"top\"/><ap:FloatingTopics><ap:Topic OId=\"f\"/></ap:FloatingTopics>"
        u"<ap:SubTopics><ap:Topic OId=\"1\" xmlns:ap=\"urn:a\"><ap:Text PlainText=\"a &lt; b\"/><ap:SubTopics>"
        u"<ap:Topic OId=\"1.1\"/></ap:SubTopics><!-- <ap:Topic> --><ap:Task/></ap:Topic>"
        u"<ap:Topic OId=\"2\"><ap:SubTopics/></ap:Topic></ap:SubTopics><ap:SubTopics><ap:Topic "
        u"OId=\"x\"/></ap:SubTopics>"
        u"</ap:Topic>";
    const auto spans = TopicXmlText::topicSpans(map);
    ASSERT_TRUE(spans);
    ASSERT_EQ(4u, spans->size());
    const auto own = [&](size_t n) { return bn::com::utf16ToUtf8(TopicXmlText::ownTopicText(map, *spans, n)); };
    EXPECT_EQ("<ap:Topic OId=\"t\" xmlns:ap=\"urn:a\" xmlns:cor='urn:c' Other=\"x\"><ap:Text PlainText=\"top\"/>"
              "<ap:FloatingTopics><ap:Topic OId=\"f\"/></ap:FloatingTopics><ap:SubTopics><ap:Topic OId=\"x\"/>"
              "</ap:SubTopics></ap:Topic>",
              own(0));
    EXPECT_EQ("<ap:Topic OId=\"1\" xmlns:ap=\"urn:a\" xmlns:cor='urn:c'><ap:Text PlainText=\"a &lt; b\"/>"
              "<!-- <ap:Topic> --><ap:Task/></ap:Topic>",
              own(1));
    EXPECT_EQ("<ap:Topic OId=\"1.1\" xmlns:ap=\"urn:a\" xmlns:cor='urn:c'/>", own(2));
    EXPECT_EQ("<ap:Topic OId=\"2\" xmlns:ap=\"urn:a\" xmlns:cor='urn:c'></ap:Topic>", own(3));
    // Or with the subtopics' element left in its place, emptied.
    const auto kept = [&](size_t n) {
        return bn::com::utf16ToUtf8(TopicXmlText::ownTopicText(map, *spans, n, true));
    };
    EXPECT_EQ("<ap:Topic OId=\"t\" xmlns:ap=\"urn:a\" xmlns:cor='urn:c' Other=\"x\"><ap:Text PlainText=\"top\"/>"
              "<ap:FloatingTopics><ap:Topic OId=\"f\"/></ap:FloatingTopics><ap:SubTopics></ap:SubTopics><ap:SubTopics>"
              "<ap:Topic OId=\"x\"/></ap:SubTopics></ap:Topic>",
              kept(0));
    EXPECT_EQ("<ap:Topic OId=\"1\" xmlns:ap=\"urn:a\" xmlns:cor='urn:c'><ap:Text PlainText=\"a &lt; b\"/>"
              "<ap:SubTopics></ap:SubTopics><!-- <ap:Topic> --><ap:Task/></ap:Topic>",
              kept(1));
    EXPECT_EQ("<ap:Topic OId=\"2\" xmlns:ap=\"urn:a\" xmlns:cor='urn:c'><ap:SubTopics/></ap:Topic>", kept(3));

    for (const char16_t* bad :
         {u"<ap:Text/>", u"<ap:Topic><ap:SubTopics>", u"<!DOCTYPE x><ap:Topic/>", u"<ap:Topic/><ap:Topic/>"})
        EXPECT_FALSE(TopicXmlText::topicSpans(bad)) << bn::com::utf16ToUtf8(bad);
}
