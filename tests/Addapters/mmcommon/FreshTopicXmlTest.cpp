#include "Addapters/mmcommon/FreshTopicXml.h"
#include "platform/com/Bstr.h"
#include "platform/xml/Dom.h"

#include <gtest/gtest.h>

namespace {

const std::u16string kFresh = u"<ap:Topic OId=\"abc\" xmlns:ap=\"A\" xmlns:cor=\"C\"><ap:Text PlainText=\"One\">"
                              u"<ap:Font/></ap:Text><ap:SubTopics/><ap:Bookmark/></ap:Topic>";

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
    const auto xml = FreshTopicXml(kFresh, values());
    ASSERT_TRUE(xml);
    EXPECT_EQ(bn::com::utf16ToUtf8(*xml),
              "<ap:Topic OId=\"abc\" xmlns:ap=\"A\" xmlns:cor=\"C\"><cor:Custom Index=\"0\" Uri=\"Brennic\" "
              "xmlns:cst0=\"Brennic\" cst0:GuidCopy=\"\" cst0:CountOfAttributes=\"1\" "
              "cst0:ValueOfAttribute0=\"a&quot;&lt;&amp;&#10;&#9;b\"/><ap:Text PlainText=\"One\"><ap:Font/></ap:Text>"
              "<ap:SubTopics/><ap:Task TaskPercentage=\"30\" DurationUnit=\"urn:mindjet:Day\"/><ap:Bookmark/>"
              "</ap:Topic>");
    pugi::xml_document doc;
    ASSERT_TRUE(bn::xml::loadText(doc, *xml));
    EXPECT_STREQ(doc.first_child().child("cor:Custom").attribute("cst0:ValueOfAttribute0").value(), "a\"<&\n\tb");

    // Hours are MindManager's own unit: not written. An empty topic element opens.
    FreshTopicValues hours = values();
    hours.durationUnitCode = 1;
    hours.attributes.resize(1);
    EXPECT_EQ(bn::com::utf16ToUtf8(FreshTopicXml(u"<ap:Topic/>", hours).value_or(u"")),
              "<ap:Topic><cor:Custom Index=\"0\" Uri=\"Brennic\" xmlns:cst0=\"Brennic\" cst0:GuidCopy=\"\"/>"
              "<ap:Task TaskPercentage=\"30\"/></ap:Topic>");
    // No percentage and hours: no task data at all.
    hours.percentComplete = -1;
    EXPECT_EQ(bn::com::utf16ToUtf8(FreshTopicXml(u"<ap:Topic/>", hours).value_or(u"")),
              "<ap:Topic><cor:Custom Index=\"0\" Uri=\"Brennic\" xmlns:cst0=\"Brennic\" cst0:GuidCopy=\"\"/>"
              "</ap:Topic>");
}

// The caption's font goes into its font element, the fill colour after the caption, colours as
// alpha, red, green, blue.
TEST(FreshTopicXml, AddsTheFontAndTheColours)
{
    FreshTopicValues v = values();
    v.attributes.resize(1);
    v.font = FreshTopicFont{u"Times", 14, true, false, true, false, 0x00332211, 128, 0x00CCBBAA};
    const auto xml = FreshTopicXml(kFresh, v);
    ASSERT_TRUE(xml);
    const std::string text = bn::com::utf16ToUtf8(*xml);
    EXPECT_NE(text.find("<ap:Text PlainText=\"One\"><ap:Font Name=\"Times\" Size=\"14\" Bold=\"true\" Italic=\"false\" "
                        "Underline=\"true\" Strikethrough=\"false\" Color=\"ff112233\"/></ap:Text>"
                        "<ap:Color FillColor=\"80aabbcc\"/><ap:SubTopics/>"),
              std::string::npos)
        << text;
    // Without a strike-out the attribute is left out; a caption without a font element gets one.
    v.font->strikeOut.reset();
    const auto bare = FreshTopicXml(u"<ap:Topic><ap:Text PlainText=\"x\"/></ap:Topic>", v);
    ASSERT_TRUE(bare);
    EXPECT_NE(bn::com::utf16ToUtf8(*bare).find("<ap:Text PlainText=\"x\"><ap:Font Name=\"Times\" Size=\"14\" Bold=\"true\" "
                                               "Italic=\"false\" Underline=\"true\" Color=\"ff112233\"/></ap:Text>"
                                               "<ap:Color FillColor=\"80aabbcc\"/>"),
              std::string::npos)
        << bn::com::utf16ToUtf8(*bare);
}

// A topic that holds more than a caption, or values XML cannot carry as they are, are left to the
// writes value by value.
TEST(FreshTopicXml, LeavesAloneWhatIsNoFreshTopicOrDoesNotFit)
{
    FreshTopicValues withFont = values();
    withFont.font = FreshTopicFont{u"Arial", 10};
    struct Case {
        const char16_t* xml;
        bool font;
    };
    for (const Case c : {Case{u"<ap:Topic><ap:Task TaskPriority=\"urn:mindjet:Prio1\"/></ap:Topic>", false},
                         Case{u"<ap:Topic><ap:NotesGroup/></ap:Topic>", false},
                         Case{u"<ap:Topic><ap:Hyperlink Url=\"x\"/></ap:Topic>", false},
                         Case{u"<ap:Topic><ap:AttachmentGroup/></ap:Topic>", false},
                         Case{u"<ap:Topic><ap:InkGroup/></ap:Topic>", false},
                         Case{u"<ap:Topic><cor:Custom Uri=\"Brennic\"/></ap:Topic>", false},
                         Case{u"<ap:Topic><ap:Text/></ap:Topic", false},
                         Case{u"<ap:Other/>", false},
                         Case{u"<ap:Topic><ap:Text PlainText=\"x\"/><ap:Color FillColor=\"ff000000\"/></ap:Topic>", true},
                         Case{u"<ap:Topic><ap:Text PlainText=\"x\"><ap:Font Name=\"A\"/></ap:Text></ap:Topic>", true},
                         Case{u"<ap:Topic><ap:Text PlainText=\"x\"><ap:Font/><ap:FontRange/></ap:Text></ap:Topic>", true},
                         Case{u"<ap:Topic/>", true}}) {
        EXPECT_FALSE(FreshTopicXml(c.xml, c.font ? withFont : values())) << bn::com::utf16ToUtf8(c.xml);
    }
    // Another owner's group is no reason.
    EXPECT_TRUE(FreshTopicXml(u"<ap:Topic><cor:Custom Uri=\"Other\"/></ap:Topic>", values()));

    for (const std::u16string& value : {std::u16string(u"a\u0001b"), std::u16string(u"\uFFFF"),
                                        std::u16string(1, char16_t(0xD800))}) {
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
    EXPECT_FALSE(FreshTopicXml(u"<ap:Topic><ap:Text PlainText=\"x\"/></ap:Topic>", bigFont));
    EXPECT_TRUE(FitsInXml(u"tab\tline\nreturn\r \U0001F600"));
}
