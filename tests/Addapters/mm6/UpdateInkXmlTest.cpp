/*
 * Checks UpdateInkXml, which takes a topic's XML, whether the caption is tablet ink, and the ink
 * text, and returns the topic's new XML or nullopt when it leaves the topic alone. A table of
 * fixtures covers placement, replacement, removal, escaping and inputs it refuses. Its output is
 * read back through ReadInkXml. The last test runs the namespace forms of TopicXmlSamples to check
 * which prefixes the written ink takes and which ink groups and topics count as MindManager's.
 */
#include "Addapters/mm6/UpdateInkXml.h"
#include "Addapters/mmcommon/TopicInk.h"
#include "Addapters/mmcommon/TopicXmlSamples.h"
#include "platform/com/Bstr.h"

#include <gtest/gtest.h>
#include <optional>

namespace
{

// Wraps `ink` as the Base64 text of one ink group, the same shape both the inputs and the expected
// outputs use.
std::u16string group(std::u16string_view ink)
{
    return u"<ap:InkGroup><ap:InkData><cor:Base64>" + std::u16string(ink) + u"</cor:Base64></ap:InkData></ap:InkGroup>";
}

// The note sketch: new ink must land before it, as the second case expects.
const std::u16string kSketch = u"<ap:OneInkSketch><ap:InkSketch/></ap:OneInkSketch>";
// An ink group nested inside a subtopic. The cases expect it to survive both a replacement and a
// removal, so only the topic's own ink groups are touched.
const std::u16string kSubTopics = u"<ap:SubTopics><ap:Topic>" + group(u"SUB") + u"</ap:Topic></ap:SubTopics>";

// Turns nullopt into a readable marker so that EXPECT_EQ compares two strings and a failure prints
// both sides.
std::string show(const std::optional<std::u16string>& text)
{
    return text ? bn::com::utf16ToUtf8(*text) : "<left alone>";
}

} // namespace

TEST(UpdateInkXml, InkCommandOnXmlFixtures)
{
    // With tablet false, the topic's ink groups are dropped. With tablet true and empty ink, the
    // fixed value from the "empty ink" row is written. An empty-element topic is opened with its
    // trailing space kept. Nullopt comes back when nothing would change, the root is no ap:Topic,
    // or the text is not well-formed.
    const struct {
        const char* what;
        std::u16string xml;
        bool tablet;
        std::u16string ink;
        std::optional<std::u16string> expected;
    } cases[] = {
        {"appended", u"<ap:Topic><ap:Text/></ap:Topic>", true, u"INK",
         u"<ap:Topic><ap:Text/>" + group(u"INK") + u"</ap:Topic>"},
        {"before the note sketch", u"<ap:Topic><ap:Text/>" + kSketch + u"<ap:Notes/></ap:Topic>", true, u"INK",
         u"<ap:Topic><ap:Text/>" + group(u"INK") + kSketch + u"<ap:Notes/></ap:Topic>"},
        {"old groups replaced", u"<ap:Topic>" + group(u"A") + u"<ap:Text/>" + group(u"B") + kSketch + u"</ap:Topic>",
         true, u"INK", u"<ap:Topic><ap:Text/>" + group(u"INK") + kSketch + u"</ap:Topic>"},
        {"empty ink", u"<ap:Topic></ap:Topic>", true, u"", u"<ap:Topic>" + group(u"AAUcA4CABA==") + u"</ap:Topic>"},
        {"text caption loses its ink", u"<ap:Topic>" + group(u"A") + kSketch + u"</ap:Topic>", false, u"INK",
         u"<ap:Topic>" + kSketch + u"</ap:Topic>"},
        {"subtopics untouched", u"<ap:Topic>" + kSubTopics + group(u"A") + u"</ap:Topic>", false, u"",
         u"<ap:Topic>" + kSubTopics + u"</ap:Topic>"},
        {"empty-element topic", u"<ap:Topic OId=\"1\" />", true, u"INK",
         u"<ap:Topic OId=\"1\" >" + group(u"INK") + u"</ap:Topic>"},
        {"markup in the ink is text", u"<ap:Topic/>", true, u"<&>",
         u"<ap:Topic>" + group(u"&lt;&amp;&gt;") + u"</ap:Topic>"},
        {"a text caption without ink needs no change", u"<ap:Topic>" + kSubTopics + kSketch + u"</ap:Topic>", false,
         u"", std::nullopt},
        {"no ap:Topic", u"<ap:Map><ap:Topic/></ap:Map>", true, u"INK", std::nullopt},
        {"no XML", u"<ap:Topic>", true, u"INK", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(show(UpdateInkXml(c.xml, c.tablet, c.ink)), show(c.expected)) << c.what;
}

TEST(UpdateInkXml, ReadsBackAsTheTasksInk)
{
    // OLD is replaced by NEW, while the ink under the subtopic and the sketch stay, so the reader
    // finds only the new caption ink.
    const auto xml = UpdateInkXml(u"<ap:Topic>" + kSubTopics + group(u"OLD") + kSketch + u"</ap:Topic>", true, u"NEW");
    ASSERT_TRUE(xml);
    TopicInk ink;
    ReadInkXml(*xml, false, ink);
    EXPECT_TRUE(ink.isTablet);
    EXPECT_EQ(ink.tabletData, u"NEW");
}

// The ink goes in under the prefixes the topic's text binds MindManager's namespaces to, or in the
// default namespace, and replaces the old ink told by namespace; a namespace the text binds to no
// prefix is declared where the ink uses it, under a prefix nothing around takes.
TEST(UpdateInkXml, WritesUnderTheTextsOwnPrefixes)
{
    using namespace bn::test::topicxml;
    // Every namespace form of the samples is tried twice: once replacing the ink, and once
    // removing it with tablet false.
    const std::u16string text = u"<ap:Text PlainText=\"\"/>";
    for (const NamespaceForm& form : kNamespaceForms) {
        EXPECT_EQ(show(UpdateInkXml(topicInForm(form, text + group(u"OLD") + kSketch), true, u"NEW")),
                  show(topicInForm(form, text + group(u"NEW") + kSketch)))
            << form.what;
        EXPECT_EQ(show(UpdateInkXml(topicInForm(form, text + group(u"OLD") + kSketch), false, u"")),
                  show(topicInForm(form, text + kSketch)))
            << form.what;
    }
    const std::u16string app = u"\"http://schemas.mindjet.com/MindManager/Application/2003\"";
    const std::u16string core = u"\"http://schemas.mindjet.com/MindManager/Core/2003\"";
    // The topic binds the application namespace as default, so the ink elements go unprefixed. The
    // core namespace has no prefix, so it is declared on Base64 itself under cor.
    EXPECT_EQ(show(UpdateInkXml(u"<Topic xmlns=" + app + u"/>", true, u"NEW")),
              show(u"<Topic xmlns=" + app + u"><InkGroup><InkData><cor:Base64 xmlns:cor=" + core +
                   u">NEW</cor:Base64></InkData></InkGroup></Topic>"));
    // Here cor is bound to the application namespace and cor1 is also taken, so the core namespace
    // is declared under cor2, the first free name in that row.
    EXPECT_EQ(show(UpdateInkXml(u"<cor:Topic xmlns:cor=" + app + u" xmlns:cor1=\"urn:x\"/>", true, u"NEW")),
              show(u"<cor:Topic xmlns:cor=" + app + u" xmlns:cor1=\"urn:x\"><cor:InkGroup><cor:InkData><cor2:Base64 "
                   u"xmlns:cor2=" + core + u">NEW</cor2:Base64></cor:InkData></cor:InkGroup></cor:Topic>"));
    // A prefix that is no XML name, which a lenient parser lets through, is not written: ours is.
    EXPECT_EQ(show(UpdateInkXml(u"<Topic xmlns=" + app + u" xmlns:-r=" + core + u"></Topic>", true, u"NEW")),
              show(u"<Topic xmlns=" + app + u" xmlns:-r=" + core + u"><InkGroup><InkData><cor:Base64 xmlns:cor=" +
                   core + u">NEW</cor:Base64></InkData></InkGroup></Topic>"));
    // An ink group of another namespace is no caption ink (so there is nothing to change); a topic
    // of another namespace is no topic.
    const std::u16string foreign = u"<ap:InkGroup xmlns:ap=\"urn:other\"/>";
    // The only ink group is in a foreign namespace, so removing ink has nothing to do and the
    // result is nullopt.
    EXPECT_EQ(show(UpdateInkXml(u"<Topic xmlns=" + app + u">" + foreign + u"</Topic>", false, u"")),
              show(std::nullopt));
    EXPECT_EQ(show(UpdateInkXml(u"<ap:Topic xmlns:ap=\"urn:other\"/>", true, u"NEW")), show(std::nullopt));
    // Each form's empty topic, given tablet ink, reads back as NEW through ReadInkXml.
    for (const NamespaceForm& form : kNamespaceForms) {
        TopicInk ink;
        const auto written = UpdateInkXml(u"<" + form.app + u"Topic" + form.declarations + u"/>", true, u"NEW");
        ReadInkXml(written.value_or(u""), false, ink);
        EXPECT_EQ(ink.tabletData, u"NEW") << form.what;
    }
}
