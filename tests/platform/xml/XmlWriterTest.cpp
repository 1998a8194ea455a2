/*
 * Checks the writer that builds a UTF-16LE XML document from startDocument, startElement,
 * attribute, characters, endElement and endDocument calls. A shared sample is compared byte for
 * byte with an expected text and is also read back through bn::xml::load, so escaping and layout
 * must both be exact and must reverse cleanly. A call out of structure must return false, mark the
 * writer failed and add no bytes. With drainAt the writer hands bytes to a callback in pieces
 * while a long value is written, and those pieces joined with takeBytes must equal the document
 * that a writer keeping everything produces.
 */
#include "platform/com/Bstr.h"
#include "platform/xml/Dom.h"
#include "platform/xml/XmlWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using bn::xml::XmlWriter;

namespace {

// Encodes each UTF-16 code unit low byte first, so a character outside the BMP becomes its two
// surrogate units in order; for example u'é' (0x00E9) gives the bytes E9 00.
std::vector<char> utf16le(std::u16string_view text)
{
    std::vector<char> bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

// Holds every character that attribute escaping must handle: &, <, >, the double quote, and the
// CR, LF and tab that a reader would otherwise turn into spaces inside an attribute value.
const std::u16string kName = u"A&B <\"x\"> \r\n\tend";
// In text only CR is written as a reference, because a reader folds CR LF into LF; LF, tab and the
// double quote stay literal, as the expected bytes show.
const std::u16string kText = u"line1\r\nline2\n\ttab & <tag> \"q\"";
// Includes a character outside the BMP, so a valid surrogate pair must pass through unchanged,
// unlike the unpaired halves in kInvalid.
const std::u16string kUnicode = u"caf\u00E9 \U0001F600 \u4E2D";
// C0 control, a non-character and an unpaired surrogate of each kind: dropped on writing.
const std::u16string kInvalid = std::u16string(u"a\x01") + char16_t(0xFFFE) + u"b" + char16_t(0xD800) + u"c" +
                                char16_t(0xDC00) + u"d" + char16_t(0xFFFF);

// Writes one document that reaches every case: escaped and empty attributes, text with line
// breaks, nested elements, a value that loses its invalid units, and an empty text that still
// leaves the element written as <notes/>.
std::vector<char> writeSample()
{
    XmlWriter w;
    EXPECT_TRUE(w.startDocument());
    EXPECT_TRUE(w.startElement(u"project"));
    EXPECT_TRUE(w.attribute(u"name", kName));
    EXPECT_TRUE(w.attribute(u"subject", u""));
    EXPECT_TRUE(w.startElement(u"description"));
    EXPECT_TRUE(w.characters(kText));
    EXPECT_TRUE(w.endElement());
    EXPECT_TRUE(w.startElement(u"tasks"));
    EXPECT_TRUE(w.startElement(u"task"));
    EXPECT_TRUE(w.attribute(u"name", kUnicode));
    EXPECT_TRUE(w.attribute(u"id", u"17"));
    EXPECT_TRUE(w.startElement(u"attributes"));
    EXPECT_TRUE(w.attribute(u"name", u"k"));
    EXPECT_TRUE(w.attribute(u"value", kInvalid));
    EXPECT_TRUE(w.endElement());
    EXPECT_TRUE(w.startElement(u"notes"));
    EXPECT_TRUE(w.characters(u""));
    EXPECT_TRUE(w.endElement());
    EXPECT_TRUE(w.endElement());
    EXPECT_TRUE(w.endElement());
    EXPECT_TRUE(w.endElement());
    EXPECT_TRUE(w.endDocument());
    EXPECT_FALSE(w.failed());
    return w.takeBytes();
}

} // namespace

TEST(XmlWriter, WritesExactBytes)
{
    // Each element starts on its own line after CR LF, with one tab per level; a byte order mark
    // comes first, nothing follows the root's end tag, and kInvalid's value shrinks to "abcd".
    const std::u16string expected =
        u"\uFEFF<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"no\"?>\r\n"
        u"<project name=\"A&amp;B &lt;&quot;x&quot;&gt; &#13;&#10;&#9;end\" subject=\"\">\r\n"
        u"\t<description>line1&#13;\nline2\n\ttab &amp; &lt;tag&gt; \"q\"</description>\r\n"
        u"\t<tasks>\r\n"
        u"\t\t<task name=\"caf\u00E9 \U0001F600 \u4E2D\" id=\"17\">\r\n"
        u"\t\t\t<attributes name=\"k\" value=\"abcd\"/>\r\n"
        u"\t\t\t<notes/>\r\n"
        u"\t\t</task>\r\n"
        u"\t</tasks>\r\n"
        u"</project>";
    const std::vector<char> bytes = writeSample();
    ASSERT_GE(bytes.size(), 2u);
    // U+FEFF in little-endian order is FF FE, the mark that tells a reader the bytes are UTF-16LE.
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xFE);
    EXPECT_EQ(bytes, utf16le(expected));
}

TEST(XmlWriter, ReadsBackIdentically)
{
    const std::vector<char> bytes = writeSample();
    pugi::xml_document doc;
    // Reading back must return the exact strings that were written, so every escape has to
    // reverse; kInvalid is the one value that differs, read as "abcd".
    ASSERT_TRUE(bn::xml::load(doc, bytes.data(), bytes.size()));
    const pugi::xml_node project = doc.child("project");
    ASSERT_TRUE(project);
    EXPECT_EQ(project, doc.last_child()); // nothing follows the root
    EXPECT_EQ(bn::xml::attribute(project, "name"), kName);
    EXPECT_EQ(bn::xml::attribute(project, "subject"), u"");
    EXPECT_EQ(bn::xml::text(project.child("description")), kText);
    const pugi::xml_node task = project.child("tasks").child("task");
    EXPECT_EQ(bn::xml::attribute(task, "name"), kUnicode);
    EXPECT_EQ(bn::xml::attribute(task.child("attributes"), "value"), u"abcd");
    EXPECT_EQ(bn::xml::text(task.child("notes")), u"");
    // Layout white space is not content.
    EXPECT_EQ(std::distance(task.children().begin(), task.children().end()), 2);
}

// Once an element holds text, its children follow inline with no line breaks or tabs, because
// layout written there would become part of that element's text.
TEST(XmlWriter, TextElementHoldsNoLayoutWhiteSpace)
{
    XmlWriter w;
    w.startDocument();
    w.startElement(u"a");
    w.characters(u"x");
    w.startElement(u"b");
    w.endElement();
    w.characters(u"y");
    w.endElement();
    ASSERT_TRUE(w.endDocument());
    const std::u16string expected =
        u"\uFEFF<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"no\"?>\r\n<a>x<b/>y</a>";
    EXPECT_EQ(w.bytes(), utf16le(expected));
}

// Each case replays steps that must succeed on a fresh writer, then makes one call that breaks the
// element structure.
TEST(XmlWriter, RefusesCallsOutOfStructure)
{
    using Step = std::function<bool(XmlWriter&)>;
    const struct {
        const char* what;
        std::vector<Step> before;
        Step bad;
    } cases[] = {
        {"element before the document", {}, [](XmlWriter& w) { return w.startElement(u"a"); }},
        {"second declaration", {[](XmlWriter& w) { return w.startDocument(); }},
         [](XmlWriter& w) { return w.startDocument(); }},
        {"attribute after text",
         {[](XmlWriter& w) { return w.startDocument(); }, [](XmlWriter& w) { return w.startElement(u"a"); },
          [](XmlWriter& w) { return w.characters(u"t"); }},
         [](XmlWriter& w) { return w.attribute(u"n", u"v"); }},
        {"attribute after a child",
         {[](XmlWriter& w) { return w.startDocument(); }, [](XmlWriter& w) { return w.startElement(u"a"); },
          [](XmlWriter& w) { return w.startElement(u"b"); }, [](XmlWriter& w) { return w.endElement(); }},
         [](XmlWriter& w) { return w.attribute(u"n", u"v"); }},
        {"text outside the root", {[](XmlWriter& w) { return w.startDocument(); }},
         [](XmlWriter& w) { return w.characters(u"t"); }},
        {"end without start", {[](XmlWriter& w) { return w.startDocument(); }},
         [](XmlWriter& w) { return w.endElement(); }},
        {"second root",
         {[](XmlWriter& w) { return w.startDocument(); }, [](XmlWriter& w) { return w.startElement(u"a"); },
          [](XmlWriter& w) { return w.endElement(); }},
         [](XmlWriter& w) { return w.startElement(u"b"); }},
        {"end of document inside the root",
         {[](XmlWriter& w) { return w.startDocument(); }, [](XmlWriter& w) { return w.startElement(u"a"); }},
         [](XmlWriter& w) { return w.endDocument(); }},
        {"end of document without a root", {[](XmlWriter& w) { return w.startDocument(); }},
         [](XmlWriter& w) { return w.endDocument(); }},
    };
    for (const auto& c : cases) {
        XmlWriter w;
        for (const Step& s : c.before)
            ASSERT_TRUE(s(w)) << c.what;
        // The copy taken before the bad call shows that a refused call leaves no partial markup
        // behind.
        const std::vector<char> before = w.bytes();
        EXPECT_FALSE(c.bad(w)) << c.what;
        EXPECT_TRUE(w.failed()) << c.what;
        EXPECT_EQ(w.bytes(), before) << c.what;
    }
}

// A long value goes to the drain in pieces as it is written, never held whole as bytes; the pieces
// make the same document, also where a character of two halves or a reference meets a piece's end.
TEST(XmlWriter, ALongValueIsDrainedAsItIsWritten)
{
    // One unit first: a piece then ends between the halves of a character.
    std::u16string value = u"a";
    // Each repetition holds a character of two units and three characters that need references, so
    // piece boundaries meet both kinds of sequence.
    while (value.size() < (1u << 20))
        value += u"\U0001F600<&> plain text, ";
    const auto write = [&](XmlWriter& w) {
        EXPECT_TRUE(w.startDocument());
        EXPECT_TRUE(w.startElement(u"task"));
        EXPECT_TRUE(w.attribute(u"name", value));
        EXPECT_TRUE(w.startElement(u"notes"));
        EXPECT_TRUE(w.characters(value));
        EXPECT_TRUE(w.endElement());
        EXPECT_TRUE(w.endElement());
        EXPECT_TRUE(w.endDocument());
    };
    XmlWriter whole;
    write(whole);

    XmlWriter drained;
    std::vector<char> pieces;
    size_t largest = 0;
    // The callback records the largest piece it receives and appends each piece to rebuild the
    // document.
    drained.drainAt(64u << 10, [&](std::vector<char> bytes) {
        largest = std::max(largest, bytes.size());
        pieces.insert(pieces.end(), bytes.begin(), bytes.end());
        return true;
    });
    write(drained);
    // takeBytes returns what the callback has not yet received, the tail that completes the
    // document.
    const std::vector<char> rest = drained.takeBytes();
    pieces.insert(pieces.end(), rest.begin(), rest.end());
    EXPECT_EQ(pieces, whole.bytes());
    pugi::xml_document doc;
    ASSERT_TRUE(bn::xml::load(doc, pieces.data(), pieces.size()));
    // pugixml gives values as UTF-8, so they are converted back to UTF-16 before comparing them
    // with what was written.
    EXPECT_EQ(bn::com::utf8ToUtf16(doc.child("task").attribute("name").value()), value);
    EXPECT_EQ(bn::com::utf8ToUtf16(doc.child("task").child("notes").text().get()), value);
    // The value alone is more than 2 MiB as UTF-16 bytes (2^20 units of two bytes each), so a
    // largest piece under 1 MiB shows that the value was never held whole.
    EXPECT_LT(largest, size_t(1) << 20) << "the value was gathered whole";

    XmlWriter refused;
    // With a drain that always refuses, the short declaration and start tag still succeed, and the
    // first write large enough to reach the drain fails.
    refused.drainAt(64u << 10, [](std::vector<char>) { return false; });
    EXPECT_TRUE(refused.startDocument());
    EXPECT_TRUE(refused.startElement(u"task"));
    EXPECT_FALSE(refused.attribute(u"name", value)) << "a drain that fails fails the writer";
    EXPECT_TRUE(refused.failed());
}
