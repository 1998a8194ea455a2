// A topic's XML text with its subtopics read into records keyed by GUID.
#include "Addapters/mmcommon/MmTopicXml.h"
#include "Addapters/mmcommon/TopicXmlSamples.h"
#include "common/MmOid.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Three distinct GUIDs for the first test's root, its subtopic and its sub-subtopic; the other
// tests reuse them as any valid topic ids.
constexpr char16_t kGuidA[] = u"{0E806665-0ACD-451E-9C1F-686632119B0B}";
constexpr char16_t kGuidB[] = u"{00112233-4455-6677-8899-AABBCCDDEEFF}";
constexpr char16_t kGuidC[] = u"{FFFFFFFF-0000-0000-0000-000000000001}";

// Gives the OId attribute value the parser expects for a GUID. OidFromGuid returns narrow text,
// and each byte is widened into one char16_t, which holds only while that text is single-byte.
std::u16string Oid(const char16_t* guid)
{
    const std::string oid = OidFromGuid(guid);
    return std::u16string(oid.begin(), oid.end());
}

// Shows the parser's rules for an element that appears more than once: which occurrence wins, and
// how odd or out-of-range values come out.
TEST(MmTopicXml, ATopicWithItsSubtopicsInTextOrder)
{
    const std::u16string xml =
        u"<ap:Topic xmlns:ap=\"http://schemas.mindjet.com/MindManager/Application/2003\" "
        u"xmlns:c=\"http://schemas.mindjet.com/MindManager/Core/2003\" OId=\"" +
        Oid(kGuidA) +
        u"\"><c:Custom Uri=\"Brennic\" xmlns:cst0=\"Brennic\" cst0:GuidCopy=\"x\" cst0:A_x0020_B=\"1&#10;2\" "
        u"cst0:GuidCopy=\"second\"/>"
        u"<c:Custom Uri=\"Brennic\" xmlns:cst1=\"Brennic\" cst1:Late=\"ignored\"/>"
        u"<ap:SubTopics><ap:Topic OId=\"" +
        Oid(kGuidB) + u"\"><ap:SubTopics><ap:Topic OId=\"" + Oid(kGuidC) +
        u"\"/></ap:SubTopics></ap:Topic><x:Topic OId=\"AAAAAAAAAAAAAAAAAAAAAA==\"/></ap:SubTopics>"
        u"<ap:TopicViewGroup ViewIndex=\"1\"><ap:Collapsed Collapsed=\"false\"/></ap:TopicViewGroup>"
        u"<ap:TopicViewGroup><ap:Collapsed Collapsed=\"true\"/></ap:TopicViewGroup>"
        u"<ap:Text PlainText=\"Line&#10;one\tand\"><ap:Font Name=\"Verdana\" Size=\"12.5\" Bold=\"1\" "
        u"Italic=\"false\" Underline=\"maybe\" Color=\"ff112233\"/></ap:Text>"
        u"<ap:Text PlainText=\"second text\"/>"
        u"<ap:Color FillColor=\"445566\"/>"
        u"<ap:Task TaskPriority=\"urn:mindjet:Prio7\" TaskPercentage=\"150\" StartDate=\"2024-05-01T09:30:00\" "
        u"DurationHours=\"12\" DurationUnit=\"urn:mindjet:Month\" Resources=\"Ann\" Categories=\"a,b\"/>"
        u"<ap:InkGroup><ap:InkData><c:Base64>INK1</c:Base64></ap:InkData></ap:InkGroup>"
        u"<ap:OneInkSketch><ap:InkSketch><ap:InkData>NOTE</ap:InkData></ap:InkSketch></ap:OneInkSketch>"
        u"</ap:Topic>";
    MmTopicXml read;
    // Only the ap and c prefixes are bound, so the x:Topic among the subtopics is not a topic to
    // the parser.
    ASSERT_TRUE(read.Parse(xml));
    // Records are in text order: A at 0, B at 1, C at 2. The x:Topic adds none, which is why A's
    // children list holds only B's index.
    ASSERT_EQ(3u, read.Topics().size());
    const MmTopicRecord& top = read.Topics()[0];
    EXPECT_EQ(kGuidA, top.guid);
    EXPECT_EQ((std::vector<int>{1}), top.children);
    // C sits two levels below A, and its parent field is the index of B's record, not a GUID.
    EXPECT_EQ(2, read.Topics()[2].depth);
    EXPECT_EQ(1, read.Topics()[2].parent);
    EXPECT_EQ(2, read.IndexOf(kGuidC));
    EXPECT_EQ(-1, read.IndexOf(u"{00000000-0000-0000-0000-000000000000}"));

    // The first of each part counts; values as they stand, a bad one left out.
    EXPECT_EQ(u"Line\none\tand", top.text);
    // PlainText's &#10; is decoded, and the second ap:Text is ignored.
    EXPECT_EQ(u"Verdana", top.fontName.value_or(u"?"));
    EXPECT_EQ(12.5, top.fontSize.value_or(0));
    // Bold "1" and Italic "false" both parse, but Underline "maybe" is neither true nor false, so
    // underline stays unset rather than defaulting.
    EXPECT_EQ(true, top.bold);
    EXPECT_EQ(false, top.italic);
    EXPECT_FALSE(top.underline.has_value());
    EXPECT_FALSE(top.strikeOut.has_value());
    // The eight-digit text colour keeps its leading ff as alpha 255. The six-digit fill colour
    // carries no alpha and also comes out as 255.
    EXPECT_EQ((MmColor{255, 0x11, 0x22, 0x33}), top.textColor.value_or(MmColor{}));
    EXPECT_EQ((MmColor{255, 0x44, 0x55, 0x66}), top.fillColor.value_or(MmColor{}));
    // The first TopicViewGroup says not collapsed but has a ViewIndex; the test expects true, the
    // value from the group without one.
    EXPECT_TRUE(top.collapsed);
    // Prio7 gives 7, and the percentage 150 is capped at 100. With a StartDate but no
    // DeadlineDate, only hasStart is set.
    EXPECT_EQ(7, top.priority);
    EXPECT_EQ(100, top.complete);
    EXPECT_TRUE(top.hasStart);
    EXPECT_FALSE(top.hasDue);
    EXPECT_EQ(12, top.durationHours);
    EXPECT_EQ(3, top.durationUnit);
    EXPECT_EQ(u"Ann", top.resources);
    EXPECT_EQ(u"a,b", top.categories);
    EXPECT_FALSE(top.categoriesAsLabels || top.hasNotes || top.hasHyperlink || top.hasAttachments || top.fontRuns);

    // The first group of a name, its names decoded, the first of a name winning.
    EXPECT_EQ(u"x", top.Attribute(u"Brennic", u"GuidCopy").value_or(u"?"));
    // The name A_x0020_B is decoded to "A B", and the attribute value's &#10; to a line end.
    EXPECT_EQ(u"1\n2", top.Attribute(u"Brennic", u"A B").value_or(u"?"));
    // Late sits in a second Custom group with the same Uri, so it is not seen. A group Uri that
    // differs finds nothing.
    EXPECT_FALSE(top.Attribute(u"Brennic", u"Late"));
    EXPECT_FALSE(top.Attribute(u"Other", u"GuidCopy"));

    // Caption ink comes from the c:Base64 inside ap:InkGroup, and the note sketch from
    // ap:OneInkSketch's InkData.
    EXPECT_TRUE(top.captionInk.isTablet);
    EXPECT_EQ(u"INK1", top.captionInk.tabletData);
    EXPECT_EQ(u"NOTE", top.noteSketch.value_or(u"?"));
    EXPECT_TRUE(top.inkAsRead);

    // A topic that leaves everything out.
    const MmTopicRecord& leaf = read.Topics()[2];
    EXPECT_EQ(u"", leaf.text);
    EXPECT_FALSE(leaf.fontName || leaf.fontSize || leaf.bold || leaf.textColor || leaf.fillColor);
    EXPECT_FALSE(leaf.collapsed || leaf.captionInk.isTablet || leaf.noteSketch);
    EXPECT_EQ(-1, leaf.complete);
    EXPECT_EQ(1, leaf.durationUnit);
}

// Each part the record cannot hold as values sets a flag. Presence is enough: an empty Font with a
// FontRange sets fontRuns. A DeadlineDate of "bad" still sets hasDue, and TextLabels sets
// categoriesAsLabels.
TEST(MmTopicXml, PartsTheTextCannotGiveAreMarked)
{
    const std::u16string xml = u"<ap:Topic OId=\"" + Oid(kGuidA) +
                               u"\"><ap:Text PlainText=\"a\"><ap:Font/><ap:FontRange From=\"0\" To=\"0\"/></ap:Text>"
                               u"<ap:NotesGroup/><ap:Hyperlink Url=\"x\"/><ap:AttachmentGroup/>"
                               u"<ap:Task DeadlineDate=\"bad\" Categories=\"ignored\"/>"
                               u"<ap:TextLabels><ap:TextLabel TextLabelName=\"a\"/></ap:TextLabels>"
                               u"<ap:InkGroup><ap:InkData>A\r\nB</ap:InkData></ap:InkGroup></ap:Topic>";
    MmTopicXml read;
    ASSERT_TRUE(read.Parse(xml));
    const MmTopicRecord& r = read.Topics()[0];
    EXPECT_TRUE(r.fontRuns && r.hasNotes && r.hasHyperlink && r.hasAttachments && r.hasDue && r.categoriesAsLabels);
    EXPECT_FALSE(r.inkAsRead); // its own text would read the line end as "\n"
}

// Each bad text must make Parse return false and also leave Topics empty, so no records from a
// half-read text remain after a failure.
TEST(MmTopicXml, TextsThatAreNoTopicsOfTheirOwnAreRefused)
{
    const std::u16string a = Oid(kGuidA), b = Oid(kGuidB);
    for (const std::u16string& bad : {
             std::u16string(u"not xml"),
             u"<ap:Topic OId=\"" + a + u"\">",                           // not closed
             u"<ap:Map OId=\"" + a + u"\"/>",                            // no topic
             u"<Topic OId=\"" + a + u"\"/>",                             // no prefix
             u"<ap:Topic xmlns:ap=\"urn:other\" OId=\"" + a + u"\"/>", // another namespace
             std::u16string(u"<ap:Topic/>"),                             // no OId
             u"<ap:Topic OId=\"" + a + u"\"><ap:SubTopics><ap:Topic/></ap:SubTopics></ap:Topic>",
             u"<ap:Topic OId=\"" + a + u"\"><ap:SubTopics><ap:Topic OId=\"" + b + u"\"/><ap:Topic OId=\"" + b +
                 u"\"/></ap:SubTopics></ap:Topic>", // one GUID twice
             u"<ap:Topic OId=\"" + a + u"\"></ap:Topic" + std::u16string(1, u'\0') + u"x>", // a NUL cuts the text
         }) {
        MmTopicXml read;
        EXPECT_FALSE(read.Parse(bad)) << std::string(bad.begin(), bad.end());
        EXPECT_TRUE(read.Topics().empty());
    }
}

// Whatever prefixes a map binds MindManager's namespaces to, or whether it makes one of them the
// default, the topics and their parts read alike.
TEST(MmTopicXml, EveryFormOfMindManagersNamespacesReadsAlike)
{
    using namespace bn::test::topicxml;
    // SCOPED_TRACE adds the form's description to any failure inside this loop.
    for (const NamespaceForm& form : kNamespaceForms) {
        SCOPED_TRACE(form.what);
        MmTopicXml read;
        ASSERT_TRUE(read.Parse(topicInForm(
            form, u"<cor:Custom Uri=\"Brennic\" xmlns:cst0=\"Brennic\" cst0:PenWidth=\"3\"/>"
                  u"<ap:Text PlainText=\"Top\"><ap:Font Bold=\"true\"/></ap:Text><ap:SubTopics><ap:Topic OId=\"" +
                      Oid(kGuidC) +
                      u"\"><ap:Text PlainText=\"\"/><ap:InkGroup><ap:InkData><cor:Base64>INK</cor:Base64></ap:InkData>"
                      u"</ap:InkGroup></ap:Topic></ap:SubTopics>")));
        ASSERT_EQ(2u, read.Topics().size());
        const MmTopicRecord& top = read.Topics()[0];
        EXPECT_EQ(u"Top", top.text);
        EXPECT_EQ(true, top.bold);
        EXPECT_EQ(u"3", top.Attribute(u"Brennic", u"PenWidth").value_or(u"?"));
        const MmTopicRecord& sub = read.Topics()[1];
        EXPECT_EQ(kGuidC, sub.guid);
        EXPECT_TRUE(sub.captionInk.isTablet);
        EXPECT_EQ(u"INK", sub.captionInk.tabletData);
    }
}

// 20000 nested topics: a parser that recursed once per level could run out of call stack here.
TEST(MmTopicXml, DeepMapsAreReadWithoutTheCallStack)
{
    constexpr int kDepth = 20000;
    std::u16string xml;
    for (int i = 0; i < kDepth; ++i) {
        // Each level needs its own GUID, because a GUID seen twice fails the parse.
        char16_t guid[] = u"{00000000-0000-0000-0000-000000000000}";
        const std::u16string digits = [&] {
            std::string d = std::to_string(i);
            return std::u16string(d.begin(), d.end());
        }();
        // The digits of i are copied right-aligned. rbegin(guid) + 2 skips the terminating NUL and
        // the closing brace, so for i = 123 the last three characters before the brace become 123.
        std::copy(digits.rbegin(), digits.rend(), std::rbegin(guid) + 2);
        xml += u"<ap:Topic OId=\"" + Oid(guid) + u"\"><ap:SubTopics>";
    }
    for (int i = 0; i < kDepth; ++i)
        xml += u"</ap:SubTopics></ap:Topic>";
    MmTopicXml read;
    ASSERT_TRUE(read.Parse(xml));
    EXPECT_EQ(size_t(kDepth), read.Topics().size());
    // The last record is the innermost topic, at depth kDepth - 1 = 19999 below the root.
    EXPECT_EQ(kDepth - 1, read.Topics().back().depth);
}

} // namespace
