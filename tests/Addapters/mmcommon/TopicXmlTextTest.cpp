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
