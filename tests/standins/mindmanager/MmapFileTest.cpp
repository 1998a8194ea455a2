// Map files: a round trip of every property a topic carries, ink kept byte for byte, and the files a
// map reader must refuse with a message that names the file.
#include "standins/mindmanager/MmapFile.h"
#include "standins/mindmanager/TopicXml.h"
#include "support/TempEnv.h"

#include "platform/zip/ZipReader.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <minizip/zip.h>

using namespace bn::standins::mm;

namespace {

// The ink fragment a client puts, with single quotes and a space before "/>" that a serialiser
// would change.
const std::string kInk = "<ap:InkGroup><ap:InkData><cor:Base64 xsi:type='x' >AAUcA4CABA==</cor:Base64>"
                         "<!-- > --><ap:Empty /></ap:InkData></ap:InkGroup>";

void fillEverything(MapTopic& t)
{
    t.text = u"Plan & \"do\" <now>\r\nsecond line";
    t.notesRtf = u"{\\rtf1\\ansi Notes \\b bold\\b0}";
    t.task = {46000.25, 46007.5, 12, 1, 3, 40, u"A;B", u"Ann, Bob"};
    t.font = {u"Tahoma", 12.5, true, false, true, true};
    t.fill = {128, 255, 0, 10};
    t.textColor = {255, 1, 2, 3};
    t.hyperlink = {true, u"https://example.org/a?b=1&c=2", u"--x", false};
    t.attachments.push_back({u"plan.txt", 46001.0, {'a', 0, 'b', 0xFF}});
    t.attachments.push_back({u"empty.bin", 0, {}});
    t.attributes.push_back({u"Brennic", {{u"GuidCopy", u"{1}"}, {u"PenWidth", u"2"}}});
    t.attributes.push_back({u"Other", {{u"Alarm", u"TRUE"}}});
    t.extraElements.push_back(kInk);
    t.collapsed = true;
}

void expectSameTopic(const MapTopic& a, const MapTopic& b)
{
    EXPECT_EQ(a.guid, b.guid);
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.notesRtf, b.notesRtf);
    EXPECT_EQ(a.task, b.task);
    EXPECT_EQ(a.font, b.font);
    EXPECT_EQ(a.fill, b.fill);
    EXPECT_EQ(a.textColor, b.textColor);
    EXPECT_EQ(a.hyperlink, b.hyperlink);
    EXPECT_EQ(a.attachments, b.attachments);
    EXPECT_EQ(a.attributes, b.attributes);
    EXPECT_EQ(a.extraElements, b.extraElements);
    EXPECT_EQ(a.collapsed, b.collapsed);
    ASSERT_EQ(a.children().size(), b.children().size());
    for (size_t i = 0; i < a.children().size(); ++i) expectSameTopic(*a.children()[i], *b.children()[i]);
}

void writeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries)
{
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, bytes] : entries) {
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                        Z_DEFAULT_COMPRESSION, 0),
                  ZIP_OK);
        zipWriteInFileInZip(zip, bytes.data(), unsigned(bytes.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
}

TEST(MmapFile, EveryPropertyRoundTripsAndInkStaysByteForByte)
{
    MapDocument map(u"Project");
    fillEverything(map.central());
    MapTopic* child = map.central().insertChild(0, MapDocument::newTopic(u"Child"));
    fillEverything(*child);
    MapTopic* grandchild = child->insertChild(0, MapDocument::newTopic(u"Grandchild"));
    map.central().insertChild(1, MapDocument::newTopic(u"Second"));
    map.indexSubtree(map.central());
    map.summary = {u"Subject", u"Author", u"Manager", u"Company", u"Category", u"Keywords", u"Line 1\r\nLine 2"};
    MapRelationship link{child->guid, grandchild->guid, {}};
    link.labels.push_back(MapDocument::newTopic(u"depends on"));
    link.labels.back()->label = true;
    map.relationships.push_back(std::move(link));

    const std::string path = bn::test::makeTempDir("mmap") + "/map.mmap";
    std::string error;
    ASSERT_TRUE(writeMmap(path, map, error)) << error;

    bn::zip::ZipReader zip;
    ASSERT_EQ(zip.open(path), bn::zip::Error::None);
    std::vector<char> xml;
    ASSERT_EQ(zip.extract("Document.xml", 1 << 20, xml), bn::zip::Error::None);
    const std::string text(xml.begin(), xml.end());
    EXPECT_NE(text.find(kInk), std::string::npos) << "the ink goes into the file as it was put";
    EXPECT_EQ(text.find('\n'), std::string::npos) << "no indentation, line ends escaped";
    std::vector<char> attachment;
    ASSERT_EQ(zip.extract("attachments/1", 100, attachment), bn::zip::Error::None);
    EXPECT_EQ(attachment, (std::vector<char>{'a', 0, 'b', char(0xFF)}));

    MapDocument back(u"");
    ASSERT_TRUE(readMmap(path, back, error)) << error;
    expectSameTopic(map.central(), back.central());
    EXPECT_EQ(back.summary, map.summary);
    ASSERT_EQ(back.relationships.size(), 1u);
    EXPECT_EQ(back.relationships[0].topic1, child->guid);
    EXPECT_EQ(back.relationships[0].topic2, grandchild->guid);
    ASSERT_EQ(back.relationships[0].labels.size(), 1u);
    EXPECT_EQ(back.relationships[0].labels[0]->text, u"depends on");
    EXPECT_TRUE(back.relationships[0].labels[0]->label);
    EXPECT_EQ(back.topicCount(), 5u) << "every topic and the label are found by GUID";
    EXPECT_EQ(back.find(grandchild->guid)->text, u"Grandchild");
}

TEST(MmapFile, BadFilesAreRefusedWithTheFileAndTheReason)
{
    const std::string dir = bn::test::makeTempDir("badmaps");
    const std::string plain = dir + "/plain.mmap";
    std::ofstream(plain) << "not a zip";
    writeZip(dir + "/nodoc.mmap", {{"other.xml", "<x/>"}});
    writeZip(dir + "/broken.mmap", {{"Document.xml", "<ap:Map><ap:Topic>"}});
    writeZip(dir + "/nomap.mmap", {{"Document.xml", "<html/>"}});
    writeZip(dir + "/noattachment.mmap",
             {{"Document.xml", "<ap:Map><ap:Topic><ap:Attachments><ap:Attachment Name=\"a\" Entry=\"attachments/9\"/>"
                               "</ap:Attachments></ap:Topic></ap:Map>"}});
    std::string deep = "<ap:Map>";
    for (int i = 0; i <= kMaxMapDepth + 1; ++i) deep += "<ap:Topic><ap:SubTopics>";
    for (int i = 0; i <= kMaxMapDepth + 1; ++i) deep += "</ap:SubTopics></ap:Topic>";
    deep += "</ap:Map>";
    writeZip(dir + "/deep.mmap", {{"Document.xml", deep}});

    struct Case {
        std::string path;
        const char* reason;
    } cases[] = {
        {dir + "/missing.mmap", "does not exist"},
        {dir, "is a folder"},
        {plain, "no zip archive"},
        {dir + "/nodoc.mmap", "holds no Document.xml"},
        {dir + "/broken.mmap", "is damaged"},
        {dir + "/nomap.mmap", "holds no map"},
        {dir + "/noattachment.mmap", "attachments/9"},
        {dir + "/deep.mmap", "1,000 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        MapDocument map(u"Kept");
        std::string error;
        EXPECT_FALSE(readMmap(c.path, map, error));
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(map.central().text, u"Kept") << "nothing half-made";
    }

    // A save into a folder that does not exist fails and says where.
    MapDocument map;
    std::string error;
    EXPECT_FALSE(writeMmap(dir + "/no/such/folder/map.mmap", map, error));
    EXPECT_NE(error.find("no/such/folder"), std::string::npos) << error;
}

TEST(MmapFile, DamagedGuidsAreMadeUniqueAndDeepMapsAtTheLimitOpen)
{
    const std::string dir = bn::test::makeTempDir("guids");
    writeZip(dir + "/twice.mmap",
             {{"Document.xml", "<ap:Map><ap:Topic Guid=\"{8A2C0C5E-0E7A-4C52-9E2A-7D4F7A3B6C01}\"><ap:SubTopics>"
                               "<ap:Topic Guid=\"{8A2C0C5E-0E7A-4C52-9E2A-7D4F7A3B6C01}\"/><ap:Topic/>"
                               "</ap:SubTopics></ap:Topic></ap:Map>"}});
    MapDocument map;
    std::string error;
    ASSERT_TRUE(readMmap(dir + "/twice.mmap", map, error)) << error;
    EXPECT_EQ(map.topicCount(), 3u);
    EXPECT_EQ(map.central().guid, u"{8A2C0C5E-0E7A-4C52-9E2A-7D4F7A3B6C01}");

    std::string deep = "<ap:Map>";
    for (int i = 0; i <= kMaxMapDepth; ++i) deep += "<ap:Topic><ap:SubTopics>";
    for (int i = 0; i <= kMaxMapDepth; ++i) deep += "</ap:SubTopics></ap:Topic>";
    deep += "</ap:Map>";
    writeZip(dir + "/limit.mmap", {{"Document.xml", deep}});
    ASSERT_TRUE(readMmap(dir + "/limit.mmap", map, error)) << error;
    EXPECT_EQ(map.topicCount(), size_t(kMaxMapDepth) + 1);
}

} // namespace
