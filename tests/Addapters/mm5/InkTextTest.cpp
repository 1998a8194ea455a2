/*
 * Table-driven tests of WriteInk and RemoveInk, which edit a topic's XML text as a string. Each
 * case gives an input and either the expected output or an empty string for "unchanged", and the
 * loop checks both the text and the changed flag, which must be true only for cases with an
 * expected text. WriteInk is expected to empty the caption's PlainText, drop the topic's own ink
 * groups and note sketch, and put one fragment just before the end tag; RemoveInk drops the same
 * ink and leaves nested subtopics alone. Further tests check that every other character survives
 * unchanged and that prefixes follow the text's own namespace bindings, with ReadInkXml reading
 * the result back.
 */
#include "Addapters/mm5/InkText.h"
#include "Addapters/mmcommon/TopicInk.h"
#include "Addapters/mmcommon/TopicXmlSamples.h"
#include "platform/com/Bstr.h"

#include <gtest/gtest.h>

namespace {

// The fragment MindManager 5 reads, as it has to stand in the text.
std::u16string fragment(std::u16string_view caption, std::u16string_view note)
{
    // Only caption and note vary; every attribute value is fixed, so WriteInk's output must match
    // it character for character.
    return u"<ap:InkGroup><ap:InkData Dirty=\"0000000000000001\"><cor:Base64 xsi:nil=\"false\">" + std::u16string(caption) +
           u"</cor:Base64></ap:InkData></ap:InkGroup><ap:OneInkSketch><ap:InkSketch Dirty=\"0000000000000001\" "
           u"OId=\"ZGaADs0KHkWcH2hmMhG0sA==\" Gen=\"0000000000000000\"><ap:InkData Dirty=\"0000000000000001\">"
           u"<cor:Base64 xsi:nil=\"false\">" +
           std::u16string(note) + u"</cor:Base64></ap:InkData></ap:InkSketch></ap:OneInkSketch>";
}

// The old ink has no attributes, so the tests show that removal does not depend on them.
const std::u16string kOldGroup = u"<ap:InkGroup><ap:InkData><cor:Base64>OLD</cor:Base64></ap:InkData></ap:InkGroup>";
const std::u16string kOldSketch = u"<ap:OneInkSketch><ap:InkSketch><ap:InkData><cor:Base64>OLDNOTE</cor:Base64>"
                                  u"</ap:InkData></ap:InkSketch></ap:OneInkSketch>";
// Subtopics that carry ink of their own, nested two deep.
const std::u16string kSubTopics = u"<ap:SubTopics><ap:Topic><ap:Text PlainText=\"Sub\"/>" + kOldGroup +
                                  u"<ap:SubTopics><ap:Topic>" + kOldSketch + u"</ap:Topic></ap:SubTopics></ap:Topic>"
                                  u"</ap:SubTopics>";
// MindManager's namespaces as its texts declare them, quoted as it may be.
const std::u16string kDeclarations = u"xmlns:ap='http://schemas.mindjet.com/MindManager/Application/2003' "
                                     u"xmlns:cor=\"http://schemas.mindjet.com/MindManager/Core/2003\" "
                                     u"xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";
const std::u16string kText = u"<ap:Text PlainText=\"Caption\" ReadOnly=\"false\"/>";
// Only the PlainText value is cleared; ReadOnly and the element itself remain.
const std::u16string kEmptiedText = u"<ap:Text PlainText=\"\" ReadOnly=\"false\"/>";

std::string show(std::u16string_view text)
{
    // Compares as UTF-8 std::string so EXPECT_EQ works on plain strings.
    return bn::com::utf16ToUtf8(text);
}

} // namespace

TEST(InkText, WriteInk)
{
    const struct {
        const char* what;
        std::u16string xml, caption, note, expected; // expected empty: the text stays as it is
    } cases[] = {
        {"plain topic", u"<ap:Topic OId=\"1\">" + kText + u"</ap:Topic>", u"CAP", u"NOTE",
         u"<ap:Topic OId=\"1\">" + kEmptiedText + fragment(u"CAP", u"NOTE") + u"</ap:Topic>"},
        {"note sketch replaced", u"<ap:Topic>" + kText + kOldSketch + u"<ap:Notes/></ap:Topic>", u"CAP", u"NOTE",
         u"<ap:Topic>" + kEmptiedText + u"<ap:Notes/>" + fragment(u"CAP", u"NOTE") + u"</ap:Topic>"},
        {"nested subtopics untouched", u"<ap:Topic>" + kText + kSubTopics + kOldGroup + u"</ap:Topic>", u"CAP", u"NOTE",
         u"<ap:Topic>" + kEmptiedText + kSubTopics + fragment(u"CAP", u"NOTE") + u"</ap:Topic>"},
        {"every ink group goes", u"<ap:Topic>" + kOldGroup + kText + kOldGroup + u"</ap:Topic>", u"CAP", u"NOTE",
         u"<ap:Topic>" + kEmptiedText + fragment(u"CAP", u"NOTE") + u"</ap:Topic>"},
        {"PlainText of a note stays",
         u"<ap:Topic><ap:NotesGroup PlainText=\"note\" PreviewPlainText=\"p\"/>" + kText + u"</ap:Topic>", u"CAP",
         u"NOTE",
         u"<ap:Topic><ap:NotesGroup PlainText=\"note\" PreviewPlainText=\"p\"/>" + kEmptiedText +
             fragment(u"CAP", u"NOTE") + u"</ap:Topic>"},
        {"empty inks", u"<ap:Topic></ap:Topic>", u"", u"",
         u"<ap:Topic>" + fragment(u"AAUcA4CABA==", u"AAUcA4CABA==") + u"</ap:Topic>"},
        {"markup in the ink is text", u"<ap:Topic></ap:Topic>", u"a<b&c", u"",
         u"<ap:Topic>" + fragment(u"a&lt;b&amp;c", u"AAUcA4CABA==") + u"</ap:Topic>"},
        {"no end tag", u"<ap:Topic OId=\"1\"/>", u"CAP", u"NOTE", u""},
        {"no topic", u"<ap:Map>" + kText + u"</ap:Map>", u"CAP", u"NOTE", u""},
        {"no XML", u"<ap:Topic>" + kText, u"CAP", u"NOTE", u""},
    };
    for (const auto& c : cases) {
        bool changed = false;
        const std::u16string out = WriteInk(c.xml, c.caption, c.note, changed);
        // The fragment is expected after <ap:Notes/>, at the topic's end. Empty caption and note
        // are written as the fixed Base64 text the "empty inks" case spells out, and caption text
        // is escaped as &lt; and &amp;. A self-closing topic, a root other than a topic, and
        // broken XML all come back unchanged.
        EXPECT_EQ(show(out), show(c.expected.empty() ? c.xml : c.expected)) << c.what;
        EXPECT_EQ(changed, !c.expected.empty()) << c.what;
    }
}

TEST(InkText, RemoveInk)
{
    const struct {
        const char* what;
        std::u16string xml, expected; // expected empty: the text stays as it is
    } cases[] = {
        {"plain topic", u"<ap:Topic>" + kText + u"</ap:Topic>", u""},
        {"caption ink and note sketch", u"<ap:Topic>" + kText + kOldGroup + kOldSketch + u"</ap:Topic>",
         u"<ap:Topic>" + kText + u"</ap:Topic>"},
        {"a note sketch alone stays", u"<ap:Topic>" + kText + kOldSketch + u"</ap:Topic>", u""},
        {"nested subtopics untouched", u"<ap:Topic>" + kSubTopics + kOldGroup + u"</ap:Topic>",
         u"<ap:Topic>" + kSubTopics + u"</ap:Topic>"},
        {"only subtopics hold ink", u"<ap:Topic>" + kSubTopics + u"</ap:Topic>", u""},
        {"every ink group goes", u"<ap:Topic>" + kOldGroup + kText + kOldGroup + u"</ap:Topic>",
         u"<ap:Topic>" + kText + u"</ap:Topic>"},
        {"no XML", u"<ap:Topic>" + kOldGroup, u""},
    };
    for (const auto& c : cases) {
        bool changed = false;
        const std::u16string out = RemoveInk(c.xml, changed);
        // A note sketch alone, or ink found only in subtopics, counts as nothing to remove, while
        // an ink group goes together with any sketch beside it. The caption's PlainText is not
        // cleared by removal.
        EXPECT_EQ(show(out), show(c.expected.empty() ? c.xml : c.expected)) << c.what;
        EXPECT_EQ(changed, !c.expected.empty()) << c.what;
    }
}

TEST(InkText, KeepsEveryOtherCharacter)
{
    // Declaration, comments, entities, quotes and line ends stay as MindManager wrote them.
    const std::u16string start = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<ap:Topic " + kDeclarations +
                                 u" Dirty=\"1\">\r\n";
    const std::u16string xml =
        start + u"\t<!-- x --><ap:Text PlainText='Tom &amp; Jerry'  />\r\n" + kOldGroup + u"\r\n</ap:Topic>";
    bool changed = false;
    // The single-quoted PlainText becomes '' with its quotes and double space kept. The removed
    // group leaves the line ends around it, giving "\r\n\r\n", and the fragment goes directly
    // before </ap:Topic>.
    EXPECT_EQ(show(WriteInk(xml, u"CAP", u"NOTE", changed)),
              show(start + u"\t<!-- x --><ap:Text PlainText=''  />\r\n\r\n" + fragment(u"CAP", u"NOTE") +
                   u"</ap:Topic>"));
}

// The fragment goes in under the prefixes the topic's text binds MindManager's namespaces to, or in
// the default namespace, and the old caption and ink are told by namespace; a namespace the text
// binds to no prefix is declared where the fragment uses it.
TEST(InkText, WritesAndRemovesUnderTheTextsOwnPrefixes)
{
    using namespace bn::test::topicxml;
    // Each form must give the same emptied caption and fragment under that form's prefixes, and
    // RemoveInk must then strip what WriteInk added.
    for (const NamespaceForm& form : kNamespaceForms) {
        SCOPED_TRACE(form.what);
        bool changed = false;
        const std::u16string written =
            WriteInk(topicInForm(form, kText + kOldGroup + kOldSketch), u"CAP", u"NOTE", changed);
        EXPECT_EQ(show(written), show(topicInForm(form, kEmptiedText + fragment(u"CAP", u"NOTE"))));
        TopicInk ink;
        ReadInkXml(written, true, ink);
        EXPECT_EQ(ink.tabletData, u"CAP");
        EXPECT_EQ(ink.noteInk, u"NOTE");
        changed = false;
        EXPECT_EQ(show(RemoveInk(written, changed)), show(topicInForm(form, kEmptiedText)));
        EXPECT_TRUE(changed);
    }
    const std::u16string app = u"\"http://schemas.mindjet.com/MindManager/Application/2003\"";
    bool changed = false;
    // A topic in the default namespace has no prefixes bound, so the written Base64 element must
    // declare the cor and xsi namespaces itself, as the expected substring shows.
    const std::u16string written = WriteInk(u"<Topic xmlns=" + app + u"></Topic>", u"CAP", u"NOTE", changed);
    EXPECT_NE(written.find(u"<cor:Base64 xsi:nil=\"false\" "
                           u"xmlns:cor=\"http://schemas.mindjet.com/MindManager/Core/2003\" "
                           u"xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">CAP</cor:Base64>"),
              std::u16string::npos)
        << show(written);
    TopicInk ink;
    ReadInkXml(written, true, ink);
    EXPECT_EQ(ink.tabletData, u"CAP");
    EXPECT_EQ(ink.noteInk, u"NOTE");
    // An ink group of another namespace is no caption ink.
    const std::u16string foreign = u"<Topic xmlns=" + app + u"><ap:InkGroup xmlns:ap=\"urn:other\"/></Topic>";
    changed = false;
    // Here ap is bound to a different namespace, so the group is not caption ink and nothing
    // changes.
    EXPECT_EQ(show(RemoveInk(foreign, changed)), show(foreign));
    EXPECT_FALSE(changed);
}
