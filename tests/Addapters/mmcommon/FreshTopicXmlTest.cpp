#include "Addapters/mmcommon/FreshTopicXml.h"
#include "Addapters/mmcommon/TopicXmlSamples.h"
#include "platform/com/Bstr.h"
#include "platform/xml/Dom.h"

#include <gtest/gtest.h>

namespace
{

using namespace bn::test::topicxml;

const std::u16string kFresh = topic(u"<ap:Text PlainText=\"One\"><ap:Font/></ap:Text><ap:SubTopics/><ap:Bookmark/>");

FreshTopicValues values()
{
    FreshTopicValues v;
    v.group = u"Brennic";
    v.attributes = {{u"GuidCopy", u""}, {u"CountOfAttributes", u"1"}, {u"ValueOfAttribute0", u"a\"<&\n\tb"}};
    v.percentComplete = 30;
    v.durationUnitCode = 2;
    return v;
}

} // namespace

// The group opens the topic, the task data goes where the schema has it (before what follows it), and
// every other character stays; the values read back as they were, line breaks and markup included.
TEST(FreshTopicXml, AddsTheGroupAndTheTaskDataAndKeepsTheRest)
{
    const auto fresh = FreshTopicXml(kFresh, values());
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->guid, kGuid) << "as its OId names it";
    EXPECT_EQ(utf8(fresh->xml),
              utf8(kStart) +
                  "><cor:Custom Index=\"0\" Uri=\"Brennic\" xmlns:cst0=\"Brennic\" cst0:GuidCopy=\"\" "
                  "cst0:CountOfAttributes=\"1\" cst0:ValueOfAttribute0=\"a&quot;&lt;&amp;&#10;&#9;b\"/>"
                  "<ap:Text PlainText=\"One\"><ap:Font/></ap:Text><ap:SubTopics/>"
                  "<ap:Task TaskPercentage=\"30\" DurationUnit=\"urn:mindjet:Day\"/><ap:Bookmark/></ap:Topic>");
    pugi::xml_document doc;
    ASSERT_TRUE(bn::xml::loadText(doc, fresh->xml));
    EXPECT_STREQ(doc.first_child().child("cor:Custom").attribute("cst0:ValueOfAttribute0").value(), "a\"<&\n\tb");

    // Hours are MindManager's own unit: not written. An empty topic element opens. The topic's own
    // GUID goes last when asked for.
    FreshTopicValues hours = values();
    hours.durationUnitCode = 1;
    hours.attributes.resize(1);
    const std::u16string empty = kStart + u"/>";
    EXPECT_EQ(utf8(FreshTopicXml(empty, hours).value_or(FreshTopicText{}).xml),
              utf8(kStart) + "><cor:Custom Index=\"0\" Uri=\"Brennic\" xmlns:cst0=\"Brennic\" cst0:GuidCopy=\"\"/>"
                             "<ap:Task TaskPercentage=\"30\"/></ap:Topic>");
    // No percentage and hours: no task data at all.
    hours.percentComplete = -1;
    hours.attributes.clear();
    hours.ownGuidCopy = true;
    EXPECT_EQ(utf8(FreshTopicXml(empty, hours).value_or(FreshTopicText{}).xml),
              utf8(kStart) + "><cor:Custom Index=\"0\" Uri=\"Brennic\" xmlns:cst0=\"Brennic\" cst0:GuidCopy=\"" +
                  utf8(kGuid) + "\"/></ap:Topic>");
}

// The caption's font goes into its font element, the fill colour after the caption, colours as
// alpha, red, green, blue.
TEST(FreshTopicXml, AddsTheFontAndTheColours)
{
    FreshTopicValues v = values();
    v.attributes.resize(1);
    v.font = FreshTopicFont{u"Times", 14, true, false, true, false, 0x00332211, 128, 0x00CCBBAA};
    const auto fresh = FreshTopicXml(kFresh, v);
    ASSERT_TRUE(fresh);
    const std::string text = utf8(fresh->xml);
    EXPECT_NE(text.find("<ap:Text PlainText=\"One\"><ap:Font Name=\"Times\" Size=\"14\" Bold=\"true\" Italic=\"false\" "
                        "Underline=\"true\" Strikethrough=\"false\" Color=\"ff112233\"/></ap:Text>"
                        "<ap:Color FillColor=\"80aabbcc\"/><ap:SubTopics/>"),
              std::string::npos)
        << text;
    // Without a strike-out the attribute is left out; a caption without a font element gets one.
    v.font->strikeOut.reset();
    const auto bare = FreshTopicXml(topic(u"<ap:Text PlainText=\"x\"/>"), v);
    ASSERT_TRUE(bare);
    EXPECT_NE(utf8(bare->xml).find("<ap:Text PlainText=\"x\"><ap:Font Name=\"Times\" Size=\"14\" Bold=\"true\" "
                                   "Italic=\"false\" Underline=\"true\" Color=\"ff112233\"/></ap:Text>"
                                   "<ap:Color FillColor=\"80aabbcc\"/>"),
              std::string::npos)
        << utf8(bare->xml);
}

// A topic that holds more than a caption, a text that does not name it or bind MindManager's
// prefixes, or values XML cannot carry as they are, are left to the writes value by value.
TEST(FreshTopicXml, LeavesAloneWhatIsNoFreshTopicOrDoesNotFit)
{
    FreshTopicValues withFont = values();
    withFont.font.emplace();
    withFont.font->name = u"Arial";
    struct Case {
        std::u16string xml;
        bool font;
    };
    for (const Case& c :
         {Case{topic(u"<ap:Task TaskPriority=\"urn:mindjet:Prio1\"/>"), false}, Case{topic(u"<ap:NotesGroup/>"), false},
          Case{topic(u"<ap:Hyperlink Url=\"x\"/>"), false}, Case{topic(u"<ap:AttachmentGroup/>"), false},
          Case{topic(u"<ap:InkGroup/>"), false}, Case{topic(u"<cor:Custom Uri=\"Brennic\"/>"), false},
          Case{kStart + u"><ap:Text/>", false}, Case{u"<ap:Other/>", false}, Case{u"<ap:Topic/>", false},
          Case{u"<ap:Topic OId=\"" + kOid + u"\"/>", false},
          Case{u"<ap:Topic OId=\"" + kOid + u"\" xmlns:ap=\"A\" xmlns:cor=\"C\"/>", false},
          // "cor" bound twice: a reader goes by the second, where the values would not be found.
          Case{kStart + u" xmlns:cor=\".\"/>", false},
          Case{topic(u"").replace(15, kOid.size(), u"abc"), false},
          Case{topic(u"<ap:Text PlainText=\"x\"/><ap:Color FillColor=\"ff000000\"/>"), true},
          Case{topic(u"<ap:Text PlainText=\"x\"><ap:Font Name=\"A\"/></ap:Text>"), true},
          Case{topic(u"<ap:Text PlainText=\"x\"><ap:Font/><ap:FontRange/></ap:Text>"), true}, Case{topic(u""), true},
          // A part that binds the prefix again is not MindManager's caption.
          Case{topic(u"<ap:Text xmlns:ap=\"urn:other\" PlainText=\"x\"><ap:Font/></ap:Text>"), true}}) {
        EXPECT_FALSE(FreshTopicXml(c.xml, c.font ? withFont : values())) << utf8(c.xml);
    }
    // Another owner's group is no reason.
    EXPECT_TRUE(FreshTopicXml(topic(u"<cor:Custom Uri=\"Other\"/>"), values()));

    for (const std::u16string& value :
         {std::u16string(u"a\u0001b"), std::u16string(u"\uFFFF"), std::u16string(1, char16_t(0xD800))}) {
        FreshTopicValues v = values();
        v.attributes.push_back({u"VectorData", value});
        EXPECT_FALSE(FreshTopicXml(kFresh, v));
        EXPECT_FALSE(FitsInXml(value));
    }
    FreshTopicValues badName = values();
    badName.attributes.push_back({u"a b", u""});
    EXPECT_FALSE(FreshTopicXml(kFresh, badName));
    FreshTopicValues bigFont = withFont;
    bigFont.font->size = 1639;
    EXPECT_FALSE(FreshTopicXml(topic(u"<ap:Text PlainText=\"x\"/>"), bigFont));
    EXPECT_TRUE(FitsInXml(u"tab\tline\nreturn\r \U0001F600"));
}
