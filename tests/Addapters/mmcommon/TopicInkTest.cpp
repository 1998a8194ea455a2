#include "Addapters/mmcommon/TopicInk.h"
#include "Addapters/mmcommon/TopicXmlSamples.h"
#include "platform/com/Bstr.h"

#include <gtest/gtest.h>

namespace {

const std::u16string kGroup = u"<ap:InkGroup><ap:InkData><cor:Base64>CAPTION</cor:Base64></ap:InkData></ap:InkGroup>";
const std::u16string kSketch = u"<ap:OneInkSketch><ap:InkSketch><ap:InkData><cor:Base64>NOTE</cor:Base64></ap:InkData>"
                               u"</ap:InkSketch></ap:OneInkSketch>";

} // namespace

TEST(ReadInkXml, CaptionAndNoteInk)
{
    const struct {
        std::u16string xml;
        bool readNoteSketch;
        bool isTablet;
        std::u16string tabletData, noteInk;
    } cases[] = {
        {u"<ap:Topic><ap:Text PlainText=\"x\"/>" + kGroup + kSketch + u"</ap:Topic>", true, true, u"CAPTION", u"NOTE"},
        {u"<ap:Topic>" + kGroup + kSketch + u"</ap:Topic>", false, true, u"CAPTION", u""},
        // A note sketch alone keeps the caption a text caption.
        {u"<ap:Topic>" + kSketch + u"</ap:Topic>", true, false, u"", u"NOTE"},
        // The last ink data found wins.
        {u"<ap:Topic>" + kGroup + u"<ap:InkGroup><ap:InkData><cor:Base64>LAST</cor:Base64></ap:InkData>"
                                  u"</ap:InkGroup></ap:Topic>",
         true, true, u"LAST", u""},
        // Only the top-level element's own children count; names compare exactly.
        {u"<ap:Topic><ap:SubTopics><ap:Topic>" + kGroup + u"</ap:Topic></ap:SubTopics><AP:InkGroup/></ap:Topic>", true,
         false, u"", u""},
        // An ink data element without content holds no ink.
        {u"<ap:Topic><ap:InkGroup><ap:InkData/></ap:InkGroup></ap:Topic>", true, false, u"", u""},
        {u"<ap:Topic>" + kGroup, true, false, u"", u""}, // not XML: nothing read
    };
    for (const auto& c : cases) {
        TopicInk ink;
        ReadInkXml(c.xml, c.readNoteSketch, ink);
        EXPECT_EQ(ink.isTablet, c.isTablet) << bn::com::utf16ToUtf8(c.xml);
        EXPECT_EQ(ink.tabletData, c.tabletData) << bn::com::utf16ToUtf8(c.xml);
        EXPECT_EQ(ink.noteInk, c.noteInk) << bn::com::utf16ToUtf8(c.xml);
    }
}

TEST(ReadInkXml, LeavesTheRecordAloneWhereTheTextSaysNothing)
{
    TopicInk ink{true, u"OLD", u"OLDNOTE"};
    ReadInkXml(u"<ap:Topic><ap:Text/></ap:Topic>", true, ink);
    EXPECT_TRUE(ink.isTablet);
    EXPECT_EQ(ink.tabletData, u"OLD");
    EXPECT_EQ(ink.noteInk, u"OLDNOTE");
}

// Ink is told by namespace: under whatever prefixes the text binds MindManager's namespaces to, or in
// the default namespace; not by the prefix alone.
TEST(ReadInkXml, ElementsAreToldByNamespace)
{
    using namespace bn::test::topicxml;
    for (const NamespaceForm& form : kNamespaceForms) {
        TopicInk ink;
        ReadInkXml(topicInForm(form, kGroup + kSketch), true, ink);
        EXPECT_TRUE(ink.isTablet) << form.what;
        EXPECT_EQ(ink.tabletData, u"CAPTION") << form.what;
        EXPECT_EQ(ink.noteInk, u"NOTE") << form.what;
    }
    const std::u16string app = u"\"http://schemas.mindjet.com/MindManager/Application/2003\"";
    for (const std::u16string& other : {
             // MindManager's usual prefix bound to another namespace.
             u"<Topic xmlns=" + app + u"><ap:InkGroup xmlns:ap=\"urn:other\"><ap:InkData>X</ap:InkData></ap:InkGroup>"
                                      u"</Topic>",
             // Elements without a prefix where the default namespace is none.
             u"<ap:Topic xmlns:ap=" + app + u"><InkGroup><InkData>X</InkData></InkGroup></ap:Topic>",
             u"<Topic xmlns=" + app + u"><InkGroup xmlns=\"urn:other\"><InkData>X</InkData></InkGroup></Topic>",
         }) {
        TopicInk ink;
        ReadInkXml(other, true, ink);
        EXPECT_FALSE(ink.isTablet) << utf8(other);
    }
}
