// What a map holds beyond the program's topics, counted from its file or from a central topic's text:
// each kind where MindManager puts it (whatever prefix names its namespace), nothing of what comes
// over into the topics, and said in words with the counts.
#include "Addapters/mmcommon/LeftOutMap.h"
#include "Addapters/mmcommon/MapLeftOut.h"
#include "platform/com/Bstr.h"
#include "support/TempEnv.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

namespace bn::test
{
namespace
{

std::string DocumentOf(const std::vector<bn::standins::mm::testing::ZipItem>& items)
{
    for (const auto& item : items)
        if (item.name == "Document.xml") return item.bytes;
    return {};
}

MapLeftOut Expected()
{
    MapLeftOut e;
    e.relationships = 2;
    e.floatingTopics = 1;
    e.belowFloating = 1;
    e.floatingNotes = e.floatingLinks = e.floatingAttachments = 1;
    e.pictures = 1;
    e.icons = 2;
    e.boundaries = 1;
    e.collapsed = 1;
    e.positions = 1;
    e.styles = e.viewSettings = true;
    return e;
}

TEST(MapLeftOut, AMapFileIsCountedKindByKindAndSaidWithItsCounts)
{
    const std::string dir = makeTempDir("leftout");
    const std::string path = dir + "/map.mmap", plain = dir + "/plain.mmap";
    ASSERT_TRUE(bn::standins::mm::testing::writeZip(path, leftout::Archive()));
    ASSERT_TRUE(bn::standins::mm::testing::writeZip(plain, leftout::PlainArchive()));
    const std::optional<MapLeftOut> counted = CountMapFile(path);
    ASSERT_TRUE(counted);
    EXPECT_EQ(Expected(), *counted);
    EXPECT_EQ(bn::com::utf8ToUtf16(leftout::kSaid), counted->Text());
    // The same, the text arriving a few bytes at a time.
    const std::string document = DocumentOf(leftout::Archive());
    MapLeftOutReader pieces;
    for (size_t at = 0; at < document.size(); at += 3)
        ASSERT_TRUE(pieces.Feed(document.data() + at, std::min<size_t>(3, document.size() - at)));
    EXPECT_EQ(counted, pieces.Result());
    const std::optional<MapLeftOut> none = CountMapFile(plain);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->Empty()) << bn::com::utf16ToUtf8(none->Text());

    // Another prefix for MindManager's namespace, and "ap" bound to another one: counted by namespace.
    std::string renamed = std::regex_replace(DocumentOf(leftout::Archive()), std::regex("ap:"), "m:");
    renamed = std::regex_replace(renamed, std::regex("xmlns:ap="), "xmlns:ap=\"urn:other\" xmlns:m=");
    const std::string renamedPath = dir + "/renamed.mmap";
    ASSERT_TRUE(bn::standins::mm::testing::writeZip(renamedPath, {{"Document.xml", renamed}}));
    EXPECT_EQ(Expected(), CountMapFile(renamedPath));
}

// A Document.xml in UTF-16, either order, begun with its byte-order mark (the map's reader takes it):
// counted as the same text in UTF-8 is, whole and a few bytes at a time (a code unit or a pair split).
TEST(MapLeftOut, AMapInUtf16IsCountedAsInUtf8)
{
    const std::string dir = makeTempDir("leftout");
    // A caption beyond the basic plane too: its surrogate pair splits at odd cuts.
    const std::string utf8 = std::regex_replace(DocumentOf(leftout::Archive()), std::regex("PlainText=\"Plan\""),
                                                "PlainText=\"Plan \xf0\x9f\x9a\x80\"");
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        std::string wide = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (const char16_t unit : bn::com::utf8ToUtf16(utf8)) {
            const char high = char(unit >> 8), low = char(unit & 0xFF);
            wide += bigEndian ? std::string{high, low} : std::string{low, high};
        }
        const std::string path = dir + (bigEndian ? "/be.mmap" : "/le.mmap");
        ASSERT_TRUE(bn::standins::mm::testing::writeZip(path, {{"Document.xml", wide}}));
        EXPECT_EQ(Expected(), CountMapFile(path));
        for (const size_t piece : {size_t(1), size_t(3)}) {
            MapLeftOutReader reader;
            for (size_t at = 0; at < wide.size(); at += piece)
                ASSERT_TRUE(reader.Feed(wide.data() + at, std::min(piece, wide.size() - at)));
            EXPECT_EQ(Expected(), reader.Result()) << piece << " bytes a piece";
        }
    }
}

// What a topic of the tree holds beyond what comes over: words of its caption formatted apart, a
// shape and a layout of its own (one however many parts say it); a relationship's label. A floating
// topic's go with it, unsaid apart.
TEST(MapLeftOut, CaptionFormatsShapesLayoutsAndLabelsAreCounted)
{
    using leftout::Topic;
    const std::string formatted =
        "<ap:Text PlainText=\"bold word\"><ap:Font/><ap:FontRange From=\"0\" To=\"4\">"
        "<ap:Font Bold=\"true\"/></ap:FontRange><ap:FontRange From=\"5\" To=\"9\"/></ap:Text>";
    const std::string own = "<ap:SubTopicShape SubTopicShape=\"urn:mindjet:Oval\"/><ap:TopicLayout/>"
                            "<ap:SubTopicsShape SubTopicsGrowth=\"urn:mindjet:Horizontal\"/>";
    const std::string a =
        "<ap:Topic OId=\"" + bn::standins::mm::testing::oid(2) + "\">" + formatted + own + "</ap:Topic>";
    const std::string b = Topic(3, "B", "<ap:TopicLayout/>");
    const std::string floating =
        "<ap:Topic OId=\"" + bn::standins::mm::testing::oid(4) + "\">" + formatted + own + "</ap:Topic>";
    const std::string label =
        "<ap:FloatingTopics>" + Topic(6, "label") + Topic(7, "second label") + "</ap:FloatingTopics>";
    const std::string map = bn::standins::mm::testing::mapXml(
        bn::standins::mm::testing::centralXml("<ap:SubTopics>" + a + b + "</ap:SubTopics><ap:FloatingTopics>" +
                                              floating + "</ap:FloatingTopics>" +
                                              bn::standins::mm::testing::captionXml("C")) +
        "<ap:Relationships>" + leftout::Relationship(8, 2, 3) + "<ap:Relationship>" + label +
        "</ap:Relationship></ap:Relationships>");
    const std::string path = makeTempDir("leftout") + "/kinds.mmap";
    ASSERT_TRUE(bn::standins::mm::testing::writeZip(path, {{"Document.xml", map}}));
    const std::optional<MapLeftOut> counted = CountMapFile(path);
    ASSERT_TRUE(counted);
    MapLeftOut expected;
    expected.relationships = 2;
    expected.relationshipLabels = 1;
    expected.floatingTopics = 1;
    expected.captionFormats = 1;
    expected.shapes = 1;
    expected.layouts = 2;
    EXPECT_EQ(expected, *counted);
    EXPECT_EQ(u"2 relationships (with 1 label), 1 floating topic, the formatting of words in 1 caption, the shapes of "
              u"1 topic and the layouts of 2 topics",
              counted->Text());
}

// MindManager's text of a central topic: everything but what the map holds beside its topics.
TEST(MapLeftOut, ACentralTopicsTextIsCountedWithoutTheMapsOwnParts)
{
    const std::string document = DocumentOf(leftout::Archive());
    const size_t begin = document.find("<ap:Topic"), end = document.rfind("</ap:Topic>") + 11;
    const std::optional<MapLeftOut> counted = CountTopicXml(document.substr(begin, end - begin));
    ASSERT_TRUE(counted);
    MapLeftOut expected = Expected();
    expected.relationships = 0;
    expected.styles = expected.viewSettings = false;
    EXPECT_EQ(expected, *counted);
}

// A relationship's label topics go with it; a floating topic's own floating topics are floating topics.
TEST(MapLeftOut, LabelsOfRelationshipsAreNoFloatingTopics)
{
    using leftout::Topic;
    const std::string central = "<ap:Topic OId=\"x\" xmlns:ap=\"http://schemas.mindjet.com/MindManager/Application/2003\">"
                                "<ap:FloatingTopics>" +
                                Topic(2, "A", "<ap:FloatingTopics>" + Topic(3, "B") + "</ap:FloatingTopics>") +
                                "</ap:FloatingTopics></ap:Topic>";
    const std::string map = bn::standins::mm::testing::mapXml(
        "<ap:OneTopic>" + central +
        "</ap:OneTopic><ap:Relationships><ap:Relationship><ap:FloatingTopics>" + Topic(4, "label") +
        "</ap:FloatingTopics></ap:Relationship></ap:Relationships>");
    const std::string path = makeTempDir("leftout") + "/labels.mmap";
    ASSERT_TRUE(bn::standins::mm::testing::writeZip(path, {{"Document.xml", map}}));
    const std::optional<MapLeftOut> counted = CountMapFile(path);
    ASSERT_TRUE(counted);
    EXPECT_EQ(1u, counted->relationships);
    EXPECT_EQ(2u, counted->floatingTopics);
    EXPECT_EQ(0u, counted->belowFloating);
}

TEST(MapLeftOut, WhatIsNoMapIsNotCounted)
{
    const std::string dir = makeTempDir("leftout");
    std::ofstream(dir + "/text.mmap") << "no zip";
    ASSERT_TRUE(bn::standins::mm::testing::writeZip(dir + "/nodoc.mmap", {{"other.xml", "<a/>"}}));
    ASSERT_TRUE(bn::standins::mm::testing::writeZip(dir + "/cut.mmap", {{"Document.xml", "<ap:Map><ap:OneTopic>"}}));
    for (const char* name : {"missing.mmap", "text.mmap", "nodoc.mmap", "cut.mmap"})
        EXPECT_FALSE(CountMapFile(dir + "/" + name)) << name;
    EXPECT_FALSE(CountTopicXml("<ap:Topic>"));
    EXPECT_FALSE(CountTopicXml("<ap:Topic><ap:Topic/>"));
}

// However the text is cut into pieces (a map's entry inflates in pieces of any length), it is read
// alike: what follows the root element is not read, bytes that are no text among it too, and a
// character no XML holds in its markup fails the reading wherever a cut falls in its faulty sequence.
TEST(MapLeftOut, TheTextIsReadAlikeWhereverItIsCut)
{
    struct Case {
        std::string text;
        bool counted;
    };
    const char after[] = "\xef\xbb\xbf<ap:Topic><ap:OneImage/></ap:Topic></ap:Other>\xd0\x6c\0<ap:";
    const Case cases[] = {{std::string(after, sizeof after - 1), true},
                          {"<ap:Topic \xef\xb1\x0f\x96><ap:OneImage/></ap:Topic>", false},
                          // A value takes what the map's reader takes: control characters, raw or
                          // referred to (a caption may hold them), a stray '&' or '<', bytes no UTF-8.
                          {"<ap:Topic OId=\"A\xef\xb1\x0f\x96\"><ap:Text PlainText=\"a\x10 &#x10;&#16; &x &#xZ; <b\"/>"
                           "<ap:OneImage/></ap:Topic>",
                           true},
                          // Text is passed over unread, a stray "]]>" in it too.
                          {"<ap:Topic><ap:OneImage/>text]]></ap:Topic>", true}};
    for (const Case& c : cases) {
        for (const size_t piece : {c.text.size(), size_t(1), size_t(2), size_t(7), size_t(16)}) {
            SCOPED_TRACE(std::to_string(piece) + " bytes a piece of " + c.text);
            MapLeftOutReader reader(true);
            for (size_t at = 0; at < c.text.size(); at += piece)
                if (!reader.Feed(c.text.data() + at, std::min(piece, c.text.size() - at))) break;
            const std::optional<MapLeftOut> counted = reader.Result();
            ASSERT_EQ(c.counted, counted.has_value());
            if (counted) EXPECT_EQ(1u, counted->pictures);
        }
    }
}

TEST(MapLeftOut, SaysEachKindInTheNumberItHas)
{
    struct Case {
        MapLeftOut counts;
        const char* said;
    };
    MapLeftOut one, floating, several;
    one.relationships = one.icons = 1;
    floating.floatingTopics = 2;
    floating.belowFloating = 3;
    several.pictures = 3;
    several.boundaries = 2;
    several.collapsed = 2;
    several.positions = 2;
    several.viewSettings = true;
    MapLeftOut unknown;
    unknown.uncounted = 2;
    unknown.relationships = 1;
    for (const Case& c :
         {Case{one, "1 relationship and 1 icon"}, Case{floating, "2 floating topics (with 3 topics below them)"},
          Case{several,
               "3 topic pictures, 2 boundaries, 2 collapsed marks, the positions of 2 topics placed by hand and "
               "its view settings"},
          Case{unknown, "1 relationship and what 2 maps hold beyond their topics (which could not be counted)"},
          Case{MapLeftOut{}, ""}}) {
        EXPECT_EQ(bn::com::utf8ToUtf16(c.said), c.counts.Text());
    }
    MapLeftOut sum = one;
    sum += floating;
    EXPECT_EQ(u"1 relationship, 2 floating topics (with 3 topics below them) and 1 icon", sum.Text());
}

} // namespace
} // namespace bn::test
