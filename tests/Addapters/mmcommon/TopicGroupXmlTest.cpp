#include "Addapters/mmcommon/TopicGroupXml.h"
#include "Addapters/mmcommon/MmTopicXml.h"
#include "Addapters/mmcommon/TopicXmlSamples.h"
#include "platform/com/Bstr.h"

#include <gtest/gtest.h>

namespace
{

using namespace bn::test::topicxml;

const AttributePairs kValues = {
    {u"GuidCopy", u""}, {u"CountOfAttributes", u"1"}, {u"ValueOfAttribute0", u"a\"<&\n\tb"}};

} // namespace

// Each text comes back with the group's values set and every other character as it was: a group of
// another owner stays, the group's own values are replaced only where they differ (whatever quote or
// reference held them), what it lacks follows what it holds, and its other values stay.
TEST(TopicGroupXml, SetsTheValuesAndKeepsEveryOtherCharacter)
{
    const std::u16string other = u"<cor:Custom Index=\"0\" Uri=\"Other\" xmlns:cst0=\"Other\" cst0:GuidCopy=\"x\"/>";
    const std::u16string rest = u"<ap:Text PlainText=\"One\"><ap:Font/></ap:Text><ap:SubTopics><ap:Topic "
                                u"OId=\"AAAAAAAAAAAAAAAAAAAAAA==\"/></ap:SubTopics>";
    const std::u16string newGroup =
        u"<cor:Custom Index=\"0\" Uri=\"Brennic\" xmlns:cst0=\"Brennic\" cst0:GuidCopy=\"\" "
        u"cst0:CountOfAttributes=\"1\" cst0:ValueOfAttribute0=\"a&quot;&lt;&amp;&#10;&#9;b\"/>";
    const struct {
        const char* what;
        std::u16string in, out;
    } cases[] = {
        {"no group", topic(other + rest), topic(newGroup + other + rest)},
        {"an empty topic element", kStart + u"/>", topic(newGroup)},
        {"the group with some values, in another prefix, written with single quotes and references",
         topic(other +
               u"<cor:Custom Index=\"1\" Uri='Bren&#x6E;ic' xmlns:b='Brennic' b:Keep='k' "
               u"b:CountOfAttributes='1' b:GuidCopy=''>\n</cor:Custom>" +
               rest),
         topic(other +
               u"<cor:Custom Index=\"1\" Uri='Bren&#x6E;ic' xmlns:b='Brennic' b:Keep='k' "
               u"b:CountOfAttributes='1' b:GuidCopy='' "
               u"b:ValueOfAttribute0=\"a&quot;&lt;&amp;&#10;&#9;b\">\n</cor:Custom>" +
               rest)},
        {"a value that differs, one held with references, a self-closing group",
         topic(u"<cor:Custom Uri=\"Brennic\" xmlns:cst0=\"Brennic\" "
               u"cst0:ValueOfAttribute0=\"a&#34;&#60;&amp;&#xA;&#x9;b\" "
               u"cst0:CountOfAttributes=\"7\" />" +
               rest),
         topic(u"<cor:Custom Uri=\"Brennic\" xmlns:cst0=\"Brennic\" "
               u"cst0:ValueOfAttribute0=\"a&#34;&#60;&amp;&#xA;&#x9;b\" "
               u"cst0:CountOfAttributes=\"1\"  cst0:GuidCopy=\"\"/>" +
               rest)},
        {"a name held encoded", topic(u"<cor:Custom Uri=\"Brennic\" xmlns:c=\"Brennic\" c:_x0047_uidCopy=\"g\"/>"),
         topic(u"<cor:Custom Uri=\"Brennic\" xmlns:c=\"Brennic\" c:_x0047_uidCopy=\"\" c:CountOfAttributes=\"1\" "
               u"c:ValueOfAttribute0=\"a&quot;&lt;&amp;&#10;&#9;b\"/>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto out = TopicGroupXml(c.in, u"Brennic", kValues);
        ASSERT_TRUE(out);
        EXPECT_EQ(utf8(*out), utf8(c.out));
        MmTopicXml read;
        ASSERT_TRUE(read.Parse(*out));
        for (const AttributePair& v : kValues)
            EXPECT_EQ(read.Topics().front().Attribute(u"Brennic", v.name), v.value) << utf8(v.name);
    }
}

// Texts whose values would not read back as set, or that the parts added would not bind, are left
// to the calls.
TEST(TopicGroupXml, RefusesTextsItCannotEditSafely)
{
    const std::u16string group = u"<cor:Custom Uri=\"Brennic\" xmlns:cst0=\"Brennic\"/>";
    const struct {
        const char* what;
        std::u16string in;
        AttributePairs values = kValues;
    } cases[] = {
        {"not XML", u"<ap:Topic"},
        {"no topic", u"<ap:Text/>"},
        {"prefixes bound elsewhere",
         u"<ap:Topic xmlns:ap=\"urn:x\" xmlns:cor=\"http://schemas.mindjet.com/MindManager/Core/2003\"/>"},
        {"the group twice", topic(group + group)},
        {"the group binding no prefix", topic(u"<cor:Custom Uri=\"Brennic\" xmlns:cst0=\"Other\"/>")},
        {"the group bound to two prefixes",
         topic(u"<cor:Custom Uri=\"Brennic\" xmlns:a=\"Brennic\" xmlns:b=\"Brennic\"/>")},
        // A reader takes the first declaration, whose prefix is empty, and so reads no values.
        {"the group bound to an empty prefix first",
         topic(u"<cor:Custom Uri=\"Brennic\" xmlns:=\"Brennic\" xmlns:b=\"Brennic\"/>")},
        {"a value XML cannot carry", topic(group), {{u"ValueOfAttribute0", std::u16string(1, u'\x01')}}},
        {"a name given twice", topic(group), {{u"GuidCopy", u"a"}, {u"GuidCopy", u"b"}}},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(TopicGroupXml(c.in, u"Brennic", c.values)) << c.what;
}
