// Map files in MindManager's own form: what a real map holds is read; saved unchanged it comes back
// byte for byte; changed, only what changed is rewritten and everything else stays in its place and
// namespace; maps the stand-in cannot read are refused with the file and the reason, and one it
// could not read whole opens read-only; maps the stand-in wrote in its old form still open.
#include "MapFixtures.h"

#include "common/MmOid.h"
#include "platform/com/Bstr.h"
#include "platform/com/Date.h"
#include "platform/win/SaveFile.h"
#include "platform/zip/ZipReader.h"
#include "standins/common/ZipEntry.h"
#include "standins/mindmanager/MapNotes.h"
#include "standins/mindmanager/MapValues.h"
#include "standins/mindmanager/MapXml.h"
#include "standins/mindmanager/MmHeadlessHost.h"
#include "standins/mindmanager/MmModel.h"
#include "standins/mindmanager/MmapFile.h"
#include "standins/mindmanager/TopicXml.h"
#include "support/QtApp.h"
#include "support/TempEnv.h"
#include "support/Zip64Archive.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include <map>

using namespace bn::standins::mm;
using namespace bn::standins::mm::testing;

namespace
{

std::string entryText(const std::string& path, const std::string& name)
{
    bn::zip::ZipReader zip;
    std::vector<char> bytes;
    if (zip.open(path) != bn::zip::Error::None || zip.extract(name, 1 << 26, bytes) != bn::zip::Error::None) return "";
    return std::string(bytes.begin(), bytes.end());
}

std::vector<bn::zip::StoredEntry> storedEntries(const std::string& path, std::string* comment = nullptr)
{
    bn::zip::ZipReader zip;
    std::vector<bn::zip::StoredEntry> out;
    if (zip.open(path) != bn::zip::Error::None) return out;
    std::vector<bn::zip::EntryInfo> list;
    zip.list(list);
    for (size_t i = 0; i < list.size(); ++i) {
        out.emplace_back();
        EXPECT_EQ(zip.readStored(i, 1 << 26, out.back()), bn::zip::Error::None);
    }
    if (comment) zip.comment(*comment);
    return out;
}

// Opens the map at `path`, saves it as `saved` and opens that as `again`: what the first step that
// failed said, or nothing.
std::string savedAndOpenedAgain(const std::string& path, const std::string& saved, MapDocument& again)
{
    MapDocument map;
    std::string error;
    if (!readMmap(path, map, error)) return "open: " + error;
    if (!writeMmap(saved, map, error)) return "save: " + error;
    if (!readMmap(saved, again, error)) return "open again: " + error;
    return {};
}

// A real date: the zip date's fields in their ranges and after 2020.
bool validDosDate(uint32_t date)
{
    const unsigned year = 1980 + (date >> 25), month = (date >> 21) & 15, day = (date >> 16) & 31;
    const unsigned hour = (date >> 11) & 31, minute = (date >> 5) & 63;
    return year >= 2020 && month >= 1 && month <= 12 && day >= 1 && hour < 24 && minute < 60;
}

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string richMap(const std::string& dir)
{
    const std::string path = dir + "/rich.mmap";
    EXPECT_TRUE(writeZip(path, richArchive(), "23.2.209"));
    return path;
}

const MapTopic& plan(const MapDocument& map)
{
    return *map.find(guid(2));
}

TEST(MmapFile, ReadsWhatARealMapHolds)
{
    bn::test::qtApp(); // the notes convert to RTF through a rich-text document
    MapDocument map;
    std::string error;
    ASSERT_TRUE(readMmap(richMap(bn::test::makeTempDir("realread")), map, error)) << error;

    const MapTopic& central = map.central();
    EXPECT_EQ(central.guid, guid(1)) << "the OId is the topic's GUID";
    EXPECT_EQ(central.text, u"Project");
    EXPECT_EQ(central.font, (MapFont{u"Segoe UI", 18, true, false, false, false}));
    EXPECT_EQ(central.textColor, (MapColor{255, 0x1f, 0x3a, 0x5f}));
    ASSERT_EQ(central.children().size(), 2u) << "floating topics are no subtopics";
    EXPECT_EQ(central.children()[1]->text, u"Build");

    const MapTopic& p = plan(map);
    EXPECT_EQ(p.text, u"Plan & do");
    EXPECT_EQ(p.font.size, 10);
    EXPECT_TRUE(p.collapsed);
    EXPECT_EQ(p.fill, (MapColor{255, 0xab, 0xe5, 0x95}));
    EXPECT_EQ(p.task.priority, 2);
    EXPECT_EQ(p.task.complete, 50);
    EXPECT_EQ(p.task.start, *bn::com::dateFromParts({2024, 3, 4, 8, 0, 0}));
    EXPECT_EQ(p.task.due, *bn::com::dateFromParts({2024, 3, 8, 17, 0, 0}));
    EXPECT_EQ(p.task.durationHours, 16);
    EXPECT_EQ(p.task.durationUnit, 2);
    EXPECT_EQ(p.task.resources, u"Ann, Bob");
    EXPECT_EQ(p.task.categories, u"ASAP, Home") << "the map keeps its categories as text labels";
    EXPECT_EQ(p.hyperlink, (MapHyperlink{true, u"https://example.org/plan?a=1&b=2", u"", false}));
    EXPECT_EQ(notesTextOf(p), u"First line\nSecond");
    const std::u16string rtf = notesRtfOf(p);
    EXPECT_TRUE(rtf.starts_with(u"{\\rtf1")) << "notes reach clients as RTF";
    EXPECT_NE(rtf.find(u"\\b"), std::u16string::npos) << "with their bold";
    ASSERT_EQ(p.attachments.size(), 1u);
    EXPECT_EQ(p.attachments[0].name, u"report.txt");
    EXPECT_EQ(p.attachments[0].bytes, (std::vector<uint8_t>{'r', 'e', 'p', 'o', 'r', 't', ' ', 't', 'e', 'x', 't'}));
    EXPECT_EQ(p.attachments[0].time, *bn::com::dateFromParts({2024, 1, 2, 3, 4, 6}));
    ASSERT_EQ(p.attributes.size(), 1u);
    EXPECT_EQ(p.attributes[0].name, u"Brennic");
    EXPECT_EQ(p.attributes[0].values, (std::vector<std::pair<std::u16string, std::u16string>>{
                                          {u"GuidCopy", u"{X}"}, {u"Name With Blanks", u"2"}}));

    ASSERT_EQ(map.relationships.size(), 2u);
    EXPECT_TRUE(map.relationships[0].raw.empty());
    EXPECT_EQ(map.relationships[1].topic1, guid(3));
    EXPECT_EQ(map.relationships[1].topic2, guid(5));
    EXPECT_TRUE(map.relationships[1].raw.starts_with("<ap:Relationship OId=")) << "the one to a floating topic is kept as read";
    EXPECT_TRUE(map.relationships[1].labels.empty());
    EXPECT_EQ(map.relationships[0].topic1, guid(2));
    EXPECT_EQ(map.relationships[0].topic2, guid(3));
    ASSERT_EQ(map.relationships[0].labels.size(), 1u);
    EXPECT_EQ(map.relationships[0].labels[0]->text, u"depends on");
    EXPECT_TRUE(map.relationships[0].labels[0]->label);
    EXPECT_EQ(map.find(guid(4)), map.relationships[0].labels[0].get());

    EXPECT_EQ(map.summary[Author], u"Ann");
    EXPECT_EQ(map.summary[Description], u"Made for tests");
    EXPECT_EQ(map.summary[Keywords], u"plan build");
    EXPECT_EQ(map.summary[Subject], u"");
    EXPECT_TRUE(map.incomplete.empty());
}

TEST(MmapFile, SavedUnchangedEveryByteComesBack)
{
    const std::string dir = bn::test::makeTempDir("realkeep");
    const std::string path = richMap(dir);
    MapDocument map;
    std::string error;
    ASSERT_TRUE(readMmap(path, map, error)) << error;
    const std::string saved = dir + "/saved.mmap";
    ASSERT_TRUE(writeMmap(saved, map, error)) << error;

    EXPECT_EQ(entryText(saved, "Document.xml"), richDocument());
    std::string commentBefore, commentAfter;
    const auto before = storedEntries(path, &commentBefore);
    const auto after = storedEntries(saved, &commentAfter);
    EXPECT_EQ(commentAfter, commentBefore);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(before[i].info.name);
        EXPECT_EQ(after[i].info.name, before[i].info.name) << "in their order";
        EXPECT_EQ(after[i].comment, before[i].comment);
        if (before[i].info.name == "Document.xml") {
            EXPECT_TRUE(validDosDate(after[i].dosDate)) << std::hex << after[i].dosDate;
            continue;
        }
        EXPECT_EQ(after[i].packed, before[i].packed) << "stored as they were";
        EXPECT_EQ(after[i].info.crc, before[i].info.crc);
        EXPECT_EQ(after[i].dosDate, before[i].dosDate);
    }
}

// Entries that give their sizes in zip64 fields only (as writers do for members of 4 GiB and more):
// the map opens with its attachment, and a member it never reads is kept, saved as it was stored.
// Before, each such entry claimed 4 GiB - 1 of packed bytes and the map was refused as taking more
// memory than a map may.
TEST(MmapFile, EntriesSizedByZip64FieldsOpenAndAreKeptAsStored)
{
    const std::string dir = bn::test::makeTempDir("zip64map");
    const std::string path = dir + "/zip64.mmap", saved = dir + "/saved.mmap";
    const std::string document = mapXml(centralXml(
        "<ap:AttachmentGroup><ap:AttachmentData Index=\"0\" FileName=\"a.txt\"><cor:Uri xsi:nil=\"false\">"
        "mmarch://bin/A.bin</cor:Uri></ap:AttachmentData></ap:AttachmentGroup>" + captionXml("Project")));
    std::ofstream(path, std::ios::binary) << bn::test::zip64Archive({{"Document.xml", document, true},
                                                                      {"bin/A.bin", "attached", false},
                                                                      {"bin/UNUSED.bin", std::string(1u << 20, '\0'), true}});
    MapDocument map;
    std::string error;
    ASSERT_TRUE(readMmap(path, map, error)) << error;
    EXPECT_EQ(map.incomplete, "");
    ASSERT_EQ(map.central().attachments.size(), 1u);
    EXPECT_EQ(map.central().attachments[0].bytes, AttachmentBytes({'a', 't', 't', 'a', 'c', 'h', 'e', 'd'}));
    ASSERT_TRUE(writeMmap(saved, map, error)) << error;
    const auto before = storedEntries(path);
    const auto after = storedEntries(saved);
    ASSERT_EQ(after.size(), 3u);
    for (size_t i = 1; i < 3; ++i) {
        SCOPED_TRACE(before[i].info.name);
        EXPECT_EQ(after[i].info.name, before[i].info.name);
        EXPECT_EQ(after[i].info.uncompressedSize, before[i].info.uncompressedSize);
        EXPECT_EQ(after[i].info.crc, before[i].info.crc);
        EXPECT_EQ(after[i].packed, before[i].packed) << "stored as it was";
    }
    EXPECT_EQ(entryText(saved, "bin/UNUSED.bin"), std::string(1u << 20, '\0'));
}

// A map file with bytes before its archive, whose last directory record claims an extra field
// longer than it has (into the directory's end): the map opens, and its save reads again with the
// member nobody reads kept as stored, its extra fields whole. Before, the member's local extra field
// and the torn one were written as read, and the saved map was no zip archive.
TEST(MmapFile, AMemberAfterAStubWithATornExtraFieldIsSavedReadable)
{
    const std::string dir = bn::test::makeTempDir("stubmap");
    const std::string path = dir + "/stub.mmap", saved = dir + "/saved.mmap";
    std::string archive = bn::test::zip64Archive({{"Document.xml", mapXml(centralXml(captionXml("Project"))), true},
                                                  {"bin/UNUSED.bin", std::string(4096, 'u'), true}});
    const size_t last = archive.rfind(std::string("PK\1\2", 4));
    ASSERT_NE(last, std::string::npos);
    archive[last + 30] = char(20 + 13); // the field runs 13 bytes into the directory's end
    std::ofstream(path, std::ios::binary) << "stub" << archive;
    MapDocument again;
    ASSERT_EQ(savedAndOpenedAgain(path, saved, again), "");
    EXPECT_EQ(again.central().text, u"Project");
    const auto after = storedEntries(saved);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[1].info.name, "bin/UNUSED.bin");
    EXPECT_EQ(after[1].packed, bn::test::deflatedRaw(std::string(4096, 'u')));
    EXPECT_EQ(after[1].localExtra, "");
    EXPECT_EQ(after[1].centralExtra, "") << "neither the old zip64 field nor the torn rest";
    EXPECT_EQ(entryText(saved, "bin/UNUSED.bin"), std::string(4096, 'u'));
}

// A member nobody reads whose last extra record claims more bytes than the field holds, past the
// archive's end: the map opens and its save keeps the member, readable. Before, the whole map was
// refused as no zip archive.
TEST(MmapFile, AMemberWithATornExtraFieldIsKept)
{
    const std::string dir = bn::test::makeTempDir("tornextra");
    const std::string path = dir + "/torn.mmap", saved = dir + "/saved.mmap";
    ZipItem torn("xsd/unused.xsd", std::string(100, 'u'));
    torn.extra = std::string("\x99\x99\x40\x00" "abcd", 8); // claims 64 bytes, holds 4
    ASSERT_TRUE(writeZip(path, {{"Document.xml", mapXml(centralXml(captionXml("Project")))}, torn}));
    MapDocument again;
    ASSERT_EQ(savedAndOpenedAgain(path, saved, again), "");
    EXPECT_EQ(again.central().text, u"Project");
    EXPECT_EQ(entryText(saved, "xsd/unused.xsd"), std::string(100, 'u'));
}

// Records that claim more packed bytes than the file holds (a directory's 4 GiB - 1, a zip64 field's
// 2^62) refuse the map as damaged, naming the entry. Before, the map took "more memory than a map
// may", naming none.
TEST(MmapFile, AnEntryClaimingMorePackedBytesThanTheFileIsNamedAsDamaged)
{
    const std::string dir = bn::test::makeTempDir("forgedsize");
    for (const uint64_t claimed : {uint64_t(0xFFFFFFFFu), uint64_t(1) << 62}) {
        SCOPED_TRACE(claimed);
        const std::string path = dir + "/forged" + std::to_string(claimed) + ".mmap";
        bn::test::Zip64Entry forged{"xsd/forged.xsd", std::string(1000, 'f'), true};
        forged.claimedPacked = claimed;
        std::ofstream(path, std::ios::binary)
            << bn::test::zip64Archive({{"Document.xml", mapXml(centralXml(captionXml("Project"))), true}, forged});
        MapDocument map;
        std::string error;
        EXPECT_FALSE(readMmap(path, map, error));
        EXPECT_NE(error.find("is damaged: its entry \"xsd/forged.xsd\" claims " + std::to_string(claimed) +
                             " packed bytes, in a file of "),
                  std::string::npos)
            << error;
    }
}

// A member nobody reads whose records give it more than 4 GiB, with a comment: the saved map reads
// again with the member as stored, without the comment (minizip reads such a comment from inside
// the zip64 field, and writes its zip64 field after one, where no reader looks: the saved map was
// no zip archive).
TEST(MmapFile, AMemberOfMoreThan4GiBWithACommentIsSavedReadable)
{
    const std::string dir = bn::test::makeTempDir("hugemember");
    const std::string path = dir + "/huge.mmap", saved = dir + "/saved.mmap";
    constexpr uint64_t kClaimed = uint64_t(5) << 30;
    std::ofstream(path, std::ios::binary) << bn::test::zip64Archive(
        {{"Document.xml", mapXml(centralXml(captionXml("Project"))), true},
         {"bin/HUGE.bin", "packed", false, 0, "a comment", kClaimed}});
    MapDocument again;
    ASSERT_EQ(savedAndOpenedAgain(path, saved, again), "");
    const auto before = storedEntries(path);
    const auto after = storedEntries(saved);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(before[1].comment, "") << "not the bytes of its sizes";
    EXPECT_EQ(after[1].info.name, "bin/HUGE.bin");
    EXPECT_EQ(after[1].info.uncompressedSize, kClaimed);
    EXPECT_EQ(after[1].info.crc, before[1].info.crc);
    EXPECT_EQ(after[1].packed, "packed");
    EXPECT_EQ(after[1].comment, "");
}

// The writer's side of it: an entry kept as stored whose sizes need a zip64 field leaves its comment
// out, and the archive reads again.
TEST(MmapFile, AStoredEntryThatNeedsZip64IsWrittenWithoutItsComment)
{
    const std::string path = bn::test::makeTempDir("zip64comment") + "/out.zip";
    bn::zip::StoredEntry entry;
    entry.info.name = "bin/HUGE.bin";
    entry.info.uncompressedSize = uint64_t(5) << 30;
    entry.info.compressedSize = 6;
    entry.info.crc = 0x12345678;
    entry.packed = "packed";
    entry.comment = "a comment";
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    EXPECT_TRUE(bn::standins::addStoredEntry(zip, entry));
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
    const auto written = storedEntries(path);
    ASSERT_EQ(written.size(), 1u) << "the archive reads";
    EXPECT_EQ(written[0].info.uncompressedSize, entry.info.uncompressedSize);
    EXPECT_EQ(written[0].packed, "packed");
}

TEST(MmapFile, ChangesRewriteOnlyWhatChanged)
{
    bn::test::qtApp();
    const std::string dir = bn::test::makeTempDir("realedit");
    MapDocument map;
    std::string error;
    ASSERT_TRUE(readMmap(richMap(dir), map, error)) << error;

    MapTopic& p = *map.find(guid(2));
    p.text = u"Plan";
    p.task.priority = 5;
    p.task.complete = -1;
    p.task.categories = u"ASAP, Office";
    p.hyperlink.address = u"https://example.org/new";
    p.hyperlink.arguments = u"--fast";
    ASSERT_TRUE(setNotesRtf(p, u"{\\rtf1\\ansi New {\\b notes}\\par}"));
    p.attachments.clear();
    MapAttachment added;
    added.name = u"new.txt";
    added.bytes = AttachmentBytes{'n', 'e', 'w'};
    added.entry = "bin/ADDED.bin";
    p.attachments.push_back(added);
    p.attributes[0].values.emplace_back(u"PenWidth", u"3");
    map.central().font.italic = true;
    MapTopic* build = map.find(guid(3));
    for (const auto& label : map.relationships[0].labels)
        map.unindexSubtree(*label);
    map.relationships.clear(); // as deleting the topic deletes its relationships
    map.unindexSubtree(*build);
    map.central().takeChild(build);
    MapTopic* test = map.central().insertChild(1, MapDocument::newTopic(u"Test"));
    test->fill = {255, 1, 2, 3};
    test->task.categories = u"Later";
    map.indexSubtree(*test);
    map.summary[Subject] = u"Plans";

    const std::string saved = dir + "/edited.mmap";
    ASSERT_TRUE(writeMmap(saved, map, error)) << error;
    const std::string xml = entryText(saved, "Document.xml");
    const std::string original = richDocument();
    // What is not modelled stays as it was, in its place and namespace.
    for (const char* kept :
         {"<?xml-client name=\"MindManager\" version=\"23.2.209\" platform=\"Windows\"?>",
          "<ap:TopicViewGroup ViewIndex=\"1\"/>", "<ap:Offset Dirty=\"0000000000000001\" CX=\"30.\" CY=\"0.\"/>",
          "<ap:Icon xsi:type=\"ap:StockIcon\" IconType=\"urn:mindjet:FlagYellow\"/>",
          "mmarch://bin/PICTURE.bin</cor:Uri></ap:ImageData></ap:Image></ap:OneImage>",
          "<ap:InkGroup><ap:InkData Dirty=\"0000000000000001\"><cor:Base64 xsi:nil=\"false\">CAPTIONINK</cor:Base64>",
          "<ap:FutureTopicPart Answer=\"42\"/>", "<ap:FutureMapPart Answer=\"42\"><ap:Inner/></ap:FutureMapPart>",
          "<ap:StyleGroup><ap:Style><ap:DefaultTopic/></ap:Style></ap:StyleGroup>",
          "<ap:TextLabel TextLabelName=\"ASAP\" SetId=\"BAQEBAQEBAQEBAQEBAQEBA==\"/>",
          "xmlns:ap=\"http://schemas.mindjet.com/MindManager/Application/2003\""}) {
        ASSERT_NE(original.find(kept), std::string::npos) << kept;
        EXPECT_NE(xml.find(kept), std::string::npos) << kept;
    }
    // Changed parts keep what they hold beside the changed values.
    for (const char* changed :
         {"<ap:Text Dirty=\"0000000000000001\" PlainText=\"Plan\" ReadOnly=\"false\"><ap:Font Size=\"10.\"/></ap:Text>",
          "TaskPriority=\"urn:mindjet:Prio5\" StartDate=", "TaskPriorityReadOnly=\"false\" GeneralCost=\"0.\"/>",
          "Url=\"https://example.org/new\"", "<ap:TextLabel TextLabelName=\"Office\"/>", "cst0:PenWidth=\"3\"",
          "cst0:Name_x0020_With_x0020_Blanks=\"2\"", "HyperlinkArguments=\"--fast\"", "mmarch://bin/ADDED.bin",
          "<ap:Description Comments=\"Made for tests\" Dirty=\"0000000000000001\" Subject=\"Plans\"/>",
          "Italic=\"true\"/><ap:FontRange From=\"0\" To=\"3\" Italic=\"true\"/>", "PlainText=\"Test\"",
          "FillColor=\"ff010203\"", "<ap:TextLabel TextLabelName=\"Later\"/>"})
        EXPECT_NE(xml.find(changed), std::string::npos) << changed;
    EXPECT_EQ(xml.find("TaskPercentage"), std::string::npos);
    EXPECT_EQ(xml.find("First line"), std::string::npos) << "the old notes are gone";
    EXPECT_EQ(xml.find(oid(3)), std::string::npos) << "the deleted topic, with its relationships";

    // The attachment entry no topic names goes; the picture and the new attachment are there.
    EXPECT_EQ(entryText(saved, "bin/REPORT.bin"), "");
    EXPECT_EQ(entryText(saved, "bin/PICTURE.bin"), std::string("\x89PNG\r\n\x1a\npicture", 15));
    EXPECT_EQ(entryText(saved, "bin/ADDED.bin"), "new");
    for (const auto& entry : storedEntries(saved))
        EXPECT_TRUE(validDosDate(entry.dosDate)) << entry.info.name;

    MapDocument back;
    ASSERT_TRUE(readMmap(saved, back, error)) << error;
    const MapTopic& q = plan(back);
    EXPECT_EQ(q.text, u"Plan");
    EXPECT_EQ(q.task.priority, 5);
    EXPECT_EQ(q.task.complete, -1);
    EXPECT_EQ(q.task.categories, u"ASAP, Office");
    EXPECT_EQ(q.hyperlink, (MapHyperlink{true, u"https://example.org/new", u"--fast", false}));
    EXPECT_EQ(notesTextOf(q), u"New notes");
    ASSERT_EQ(q.attachments.size(), 1u);
    EXPECT_EQ(q.attachments[0].bytes, (std::vector<uint8_t>{'n', 'e', 'w'}));
    EXPECT_EQ(q.attributes.size(), 1u) << "the arguments' group is no client's";
    EXPECT_EQ(back.central().children()[1]->text, u"Test");
    EXPECT_EQ(back.central().children()[1]->task.categories, u"Later");
    EXPECT_EQ(back.summary[Subject], u"Plans");
    EXPECT_TRUE(back.central().font.italic);
    EXPECT_TRUE(back.relationships.empty());
    EXPECT_EQ(back.find(test->guid)->text, u"Test") << "a new topic's GUID is its OId";
}

// Elements are told by namespace, not by prefix: MindManager's under any prefix or in the default
// namespace are read, others under MindManager's prefix are not. Saved, such a map keeps its own
// prefixes, and what the stand-in adds takes them.
TEST(MmapFile, MapsAreReadByNamespaceWhateverPrefixesTheyUse)
{
    bn::test::qtApp();
    const std::string dir = bn::test::makeTempDir("namespaces");
    const std::string app = "\"http://schemas.mindjet.com/MindManager/Application/2003\"";
    const std::string one = "<ap:Topic OId=\"" + oid(2) + "\"><ap:Text xmlns:ap=\"urn:other\" PlainText=\"Wrong\"/>" +
                            captionXml("One") + "</ap:Topic>";
    const struct Case {
        const char* what;
        std::string xml;
        const char* added; // the start of the topic the stand-in adds
    } cases[] = {
        // Without the core namespace declared: the attachment added below declares it, under a
        // prefix that leaves the custom attributes of an unbound "cor:" as they were.
        {"the default namespace",
         "<Map xmlns=" + app + "><OneTopic><Topic OId=\"" + oid(1) +
             "\"><Text PlainText=\"Centre\"/><SubTopics><Topic OId=\"" + oid(2) +
             "\"><Text PlainText=\"One\"/><cor:Custom Uri=\"urn:g\" g:A=\"1\" xmlns:g=\"urn:g\"/></Topic>"
             "</SubTopics></Topic></OneTopic></Map>",
         "<Topic OId="},
        {"a prefix of its own",
         "<mm:Map xmlns:mm=" + app + "><mm:OneTopic><mm:Topic OId=\"" + oid(1) +
             "\"><mm:Text PlainText=\"Centre\"/><mm:SubTopics><mm:Topic OId=\"" + oid(2) +
             "\"><mm:Text PlainText=\"One\"/></mm:Topic></mm:SubTopics></mm:Topic></mm:OneTopic></mm:Map>",
         "<mm:Topic OId="},
        {"topics of other namespaces under MindManager's prefix",
         mapXml(centralXml(captionXml("Centre") + "<ap:SubTopics>" + one + "<ap:Topic xmlns:ap=\"urn:other\" OId=\"" +
                           oid(3) + "\">" + captionXml("Other") + "</ap:Topic><ap:Topic xmlns:ap=\"\" OId=\"" + oid(4) +
                           "\">" + captionXml("Unbound") + "</ap:Topic><Topic OId=\"" + oid(5) +
                           "\"/></ap:SubTopics>")),
         "<ap:Topic OId="},
        // XML names no element by that prefix: the attachment added below takes one that does.
        {"the core namespace under a prefix that is no name",
         "<ap:Map xmlns:ap=" + app + " xmlns:8cor=\"http://schemas.mindjet.com/MindManager/Core/2003\"><ap:OneTopic>"
             "<ap:Topic OId=\"" + oid(1) + "\">" + captionXml("Centre") + "<ap:SubTopics><ap:Topic OId=\"" + oid(2) +
             "\">" + captionXml("One") + "</ap:Topic></ap:SubTopics></ap:Topic></ap:OneTopic></ap:Map>",
         "<ap:Topic OId="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir + "/map.mmap";
        ASSERT_TRUE(writeZip(path, {{"Document.xml", c.xml}}));
        MapDocument map;
        std::string error;
        ASSERT_TRUE(readMmap(path, map, error)) << error;
        EXPECT_EQ(map.central().text, u"Centre");
        ASSERT_EQ(map.central().children().size(), 1u);
        EXPECT_EQ(map.central().children()[0]->text, u"One");
        EXPECT_TRUE(map.central().children()[0]->attributes.empty());

        MapTopic* added = map.central().insertChild(1, MapDocument::newTopic(u"Added"));
        MapAttachment attachment;
        attachment.name = u"new.txt";
        attachment.bytes = AttachmentBytes{'n', 'e', 'w'};
        attachment.entry = "bin/ADDED.bin";
        added->attachments.push_back(attachment);
        setNotesRtf(*added, u"{\\rtf1 Added note}");
        map.indexSubtree(*added);
        const std::string saved = dir + "/saved.mmap";
        ASSERT_TRUE(writeMmap(saved, map, error)) << error;
        const std::string xml = entryText(saved, "Document.xml");
        EXPECT_NE(xml.find(std::string(c.added) + "\"" + OidFromGuid(added->guid)), std::string::npos) << xml;

        MapDocument back;
        ASSERT_TRUE(readMmap(saved, back, error)) << error;
        ASSERT_EQ(back.central().children().size(), 2u) << xml;
        EXPECT_EQ(back.central().children()[1]->text, u"Added");
        EXPECT_TRUE(back.central().children()[0]->attributes.empty()) << xml;
        ASSERT_EQ(back.central().children()[1]->attachments.size(), 1u) << xml;
        EXPECT_EQ(back.central().children()[1]->attachments[0].bytes, (std::vector<uint8_t>{'n', 'e', 'w'}));
        EXPECT_EQ(notesTextOf(*back.central().children()[1]), u"Added note") << xml;
    }
}

// A caption whose font element is another namespace's under MindManager's prefix: a font set on the
// topic goes where a reader finds it, and that element stays as it was.
TEST(MmapFile, AFontSetBesideAnotherNamespacesFontElementReadsBack)
{
    const std::string foreign = "<ap:Font xmlns:ap=\"urn:other\" Bold=\"true\"/>";
    for (const std::string& font :
         {foreign, std::string("<ap:Font xmlns:ap=\"http://schemas.mindjet.com/MindManager/Application/2003\"/>")}) {
        SCOPED_TRACE(font);
        const std::string xml = mapXml(centralXml("<ap:Text PlainText=\"Centre\">" + font + "</ap:Text>"));
        const AttachmentResolver none = [](MapAttachment&, std::string_view, std::string&) { return false; };
        const auto entryOf = [](const MapAttachment& a) { return a.entry; };
        MapDocument map;
        std::string reason;
        ASSERT_TRUE(readDocumentXml(xml, map, none, reason)) << reason;
        EXPECT_FALSE(map.central().font.bold);
        map.central().font.bold = true;
        const std::string saved = documentXml(map, entryOf);
        MapDocument back;
        ASSERT_TRUE(readDocumentXml(saved, back, none, reason)) << reason;
        EXPECT_TRUE(back.central().font.bold) << saved;
        EXPECT_NE(saved.find(font), std::string::npos) << saved;
    }
}

TEST(MmapFile, MapsItCannotReadAreRefusedWithTheFileAndTheReason)
{
    const std::string dir = bn::test::makeTempDir("badmaps");
    const std::string plain = dir + "/plain.mmap";
    std::ofstream(plain) << "not a zip";
    const auto map = [&](const char* name, const std::string& xml) {
        writeZip(dir + "/" + name, {{"Document.xml", xml}});
        return dir + "/" + name;
    };
    writeZip(dir + "/nodoc.mmap", {{"other.xml", "<x/>"}});
    std::string deep;
    for (int i = 0; i <= kMaxMapDepth + 1; ++i)
        deep += "<ap:SubTopics><ap:Topic>";
    for (int i = 0; i <= kMaxMapDepth + 1; ++i)
        deep += "</ap:Topic></ap:SubTopics>";
    struct Case {
        std::string path;
        const char* reason;
    } cases[] = {
        {dir + "/missing.mmap", "does not exist"},
        {dir, "is a folder"},
        {plain, "no zip archive"},
        {dir + "/nodoc.mmap", "holds no Document.xml"},
        {map("broken.mmap", "<ap:Map><ap:Topic>"), "damaged"},
        {map("html.mmap", "<html/>"), "holds no map"},
        {map("future.mmap", "<ap:Map xmlns:ap=\"http://schemas.mindjet.com/MindManager/Application/2031\"/>"),
         "schema this editor does not know (namespace \"http://schemas.mindjet.com/MindManager/Application/2031\", "
         "not in MindManager's namespace"},
        {map("nonamespace.mmap", "<Map><OneTopic><Topic/></OneTopic></Map>"),
         "holds a map in no namespace, not in MindManager's namespace"},
        {map("unbound.mmap", "<ap:Map xmlns:ap=\"\"><ap:OneTopic><ap:Topic/></ap:OneTopic></ap:Map>"),
         "holds a map in no namespace"},
        {map("nocentral.mmap", mapXml("<ap:StyleGroup/>")), "no central topic"},
        {map("oldprefix.mmap", "<o:Map xmlns:o=\"urn:brennic:standins:map:application\"><o:Topic/></o:Map>"),
         "earlier form under a prefix it never wrote"},
        {map("doctype.mmap", "<!DOCTYPE x [<!ENTITY a \"b\">]>" + mapXml(centralXml(""))), "document type declaration"},
        {map("deep.mmap", mapXml(centralXml(deep))), "1,000 levels"},
        {map("attachment.mmap",
             mapXml(centralXml("<ap:AttachmentGroup><ap:AttachmentData FileName=\"a\"><cor:Uri>"
                               "mmarch://bin/A.bin</cor:Uri></ap:AttachmentData></ap:AttachmentGroup>"))),
         "NOT REFUSED"},
    };
    // The last opens (read-only, see below): it is here to show the others fail for their own reason.
    const size_t refused = std::size(cases) - 1;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.path);
        MapDocument kept(u"Kept");
        std::string error;
        EXPECT_EQ(readMmap(c.path, kept, error), i == refused) << error;
        if (i == refused) continue;
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(kept.central().text, u"Kept") << "nothing half-made";
    }

    // A save into a folder that does not exist fails and says where.
    MapDocument fresh;
    std::string error;
    EXPECT_FALSE(writeMmap(dir + "/no/such/folder/map.mmap", fresh, error));
    EXPECT_NE(error.find("no/such/folder"), std::string::npos) << error;
}

// A map a save over it left torn (the editor killed while it wrote a hard-linked file in place: the
// file cut, or new bytes over the old ones' first half) names the copy of the map from before that
// save that the recovery folder keeps, in its error or in why it opens not read whole; without such
// a copy nothing is said of one.
TEST(MmapFile, ATornMapNamesTheCopyTheInterruptedSaveKept)
{
    bn::test::qtApp();
    const std::string dir = bn::test::makeTempDir("torn");
    const std::string path = richMap(dir);
    const std::string old = fileBytes(path);
    MapDocument map;
    std::string error;
    ASSERT_TRUE(readMmap(path, map, error)) << error;
    map.find(guid(3))->text = u"Built and tested";
    map.summary[Subject] = u"A longer subject than the map had";
    ASSERT_TRUE(writeMmap(dir + "/new.mmap", map, error)) << error;
    const std::string fresh = fileBytes(dir + "/new.mmap");
    const std::string copy = bn::win::recoveryCopyPath(path);
    std::filesystem::create_directories(std::filesystem::path(copy).parent_path());
    for (const std::string& torn : {fresh.substr(0, fresh.size() / 2), fresh.substr(0, old.size() / 2) + old.substr(old.size() / 2)}) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << torn;
        for (const bool kept : {true, false}) {
            SCOPED_TRACE(std::to_string(torn.size()) + (kept ? " with a copy" : " without one"));
            if (kept)
                std::ofstream(copy, std::ios::binary | std::ios::trunc) << old;
            else
                std::filesystem::remove(copy);
            MapDocument read;
            error.clear();
            const std::string told = readMmap(path, read, error) ? read.incomplete : error;
            ASSERT_FALSE(told.empty()) << "a torn map opens whole";
            EXPECT_EQ(kept, told.find("kept intact in \"" + copy + "\".") != std::string::npos) << told;
        }
    }
    // A map that merely does not exist has no copy to point to.
    std::ofstream(copy, std::ios::binary | std::ios::trunc) << old;
    std::filesystem::remove(path);
    MapDocument none;
    EXPECT_FALSE(readMmap(path, none, error));
    EXPECT_EQ(std::string::npos, error.find("kept intact")) << error;
    std::filesystem::remove(copy);
}

// A topic deleted is no longer named by the map's saved selection; the other objects it names stay,
// and a selection left naming nothing goes.
TEST(MmapFile, ASavedSelectionNamesNoTopicThatIsGone)
{
    bn::test::qtApp();
    const std::string dir = bn::test::makeTempDir("selection");
    const auto reference = [](int id) { return "<ap:ObjectReference OIdRef=\"" + oid(id) + "\"/>"; };
    const struct {
        std::vector<int> selected, kept;
    } cases[] = {{{3}, {}}, {{2, 3}, {2}}, {{3, 1}, {1}}, {{2}, {2}}};
    for (const auto& c : cases) {
        std::string selection;
        for (int id : c.selected)
            selection += reference(id);
        std::string xml = notesMapXml("Album", {{"Kept", ""}, {"Gone", ""}});
        xml.insert(xml.find("</ap:OneTopic>") + 14, "<ap:MapViewGroup ViewIndex=\"0\"><ap:Selection Dirty=\"0000000000000001\">" +
                                                      selection + "</ap:Selection><ap:Other/></ap:MapViewGroup>");
        const std::string path = dir + "/selection.mmap";
        ASSERT_TRUE(writeZip(path, {{"Document.xml", xml}}));
        MapDocument map;
        std::string error;
        ASSERT_TRUE(readMmap(path, map, error)) << error;
        MapTopic* gone = map.find(guid(3));
        ASSERT_NE(nullptr, gone);
        map.unindexSubtree(*gone);
        map.central().takeChild(gone);
        ASSERT_TRUE(writeMmap(path, map, error)) << error;
        const std::string saved = entryText(path, "Document.xml");
        std::string kept;
        for (int id : c.kept)
            kept += reference(id);
        const std::string expected = kept.empty() ? "<ap:MapViewGroup ViewIndex=\"0\"><ap:Other/></ap:MapViewGroup>"
                                                  : "<ap:MapViewGroup ViewIndex=\"0\"><ap:Selection Dirty=\"0000000000000001\">" +
                                                        kept + "</ap:Selection><ap:Other/></ap:MapViewGroup>";
        EXPECT_NE(std::string::npos, saved.find(expected)) << saved;
    }
}

// Two entries whose names differ only in case are two members: each attachment reads its own, and a
// save, with an edit or without, keeps both, the one no attachment names too.
TEST(MmapFile, EntriesWhoseNamesDifferOnlyInCaseAreBothKept)
{
    bn::test::qtApp();
    const std::string dir = bn::test::makeTempDir("twins");
    const auto attachment = [](const std::string& name, const std::string& entry) {
        return "<ap:AttachmentData Index=\"0\" Dirty=\"0000000000000001\" FileName=\"" + name +
               "\" FileSize=\"5.\"><cor:Uri xsi:nil=\"false\">mmarch://" + entry + "</cor:Uri></ap:AttachmentData>";
    };
    for (const bool bothNamed : {true, false})
        for (const bool edit : {false, true}) {
            SCOPED_TRACE(std::string(bothNamed ? "both named" : "one named") + (edit ? ", edited" : ""));
            const std::string files = attachment("a.txt", "BIN/att.bin") + (bothNamed ? attachment("b.txt", "bin/ATT.bin") : "");
            const std::string path = dir + "/twins.mmap", saved = dir + "/saved.mmap";
            ASSERT_TRUE(writeZip(path, {{"bin/ATT.bin", "other"},
                                        {"Document.xml", withCentral("<ap:AttachmentGroup>" + files + "</ap:AttachmentGroup>")},
                                        {"BIN/att.bin", "first"}}));
            MapDocument map;
            std::string error;
            ASSERT_TRUE(readMmap(path, map, error)) << error;
            const std::vector<MapAttachment>& read = map.central().attachments;
            ASSERT_EQ(bothNamed ? 2u : 1u, read.size());
            EXPECT_EQ(AttachmentBytes({'f', 'i', 'r', 's', 't'}), read[0].bytes);
            if (bothNamed) {
                EXPECT_EQ(AttachmentBytes({'o', 't', 'h', 'e', 'r'}), read[1].bytes);
            }
            if (edit) map.central().text = u"Edited";
            ASSERT_TRUE(writeMmap(saved, map, error)) << error;
            std::map<std::string, std::string> members;
            for (const bn::zip::StoredEntry& e : storedEntries(saved))
                members[e.info.name] = entryText(saved, e.info.name);
            EXPECT_EQ(3u, members.size());
            EXPECT_EQ("first", members["BIN/att.bin"]);
            EXPECT_EQ("other", members["bin/ATT.bin"]);
        }
}

// A map whose Document.xml names an attachment its archive lacks opens with what it holds, but is
// never written over: Save refuses with the reason, Save As another file keeps the attachment's
// record as it was.
TEST(MmapFile, AMapNotReadWholeOpensReadOnly)
{
    const std::string dir = bn::test::makeTempDir("incomplete");
    auto items = richArchive();
    items.erase(items.begin() + 2); // bin/REPORT.bin
    const std::string path = dir + "/lacking.mmap";
    ASSERT_TRUE(writeZip(path, items));

    MmHeadlessHost host;
    auto model = MmModel::create(6, &host);
    std::string error;
    const auto map = model->openMap(path, false, error);
    ASSERT_TRUE(map) << error;
    EXPECT_TRUE(map->readOnly);
    EXPECT_NE(map->doc.incomplete.find("bin/REPORT.bin"), std::string::npos) << map->doc.incomplete;
    ASSERT_EQ(plan(map->doc).attachments.size(), 1u);
    EXPECT_TRUE(plan(map->doc).attachments[0].missing);

    EXPECT_EQ(model->saveMap(*map, error), E_ACCESSDENIED);
    EXPECT_NE(error.find("bin/REPORT.bin"), std::string::npos) << error;
    EXPECT_EQ(model->saveMapAs(*map, path, error), E_ACCESSDENIED) << "not over the file by another way either";
    const std::string copy = dir + "/copy.mmap";
    ASSERT_EQ(model->saveMapAs(*map, copy, error), S_OK) << error;
    EXPECT_NE(entryText(copy, "Document.xml").find("mmarch://bin/REPORT.bin"), std::string::npos);
    EXPECT_FALSE(map->readOnly) << "the copy holds all there is";
    model->setHost(nullptr);
}

// The form the stand-in wrote its maps in before: its own namespace, the central topic straight
// under the map, notes as RTF, attachments in "attachments/N".
TEST(MmapFile, MapsTheStandInSavedBeforeStillOpen)
{
    const std::string dir = bn::test::makeTempDir("oldform");
    const std::string ink = "<ap:InkGroup><ap:InkData><cor:Base64>AAUcA4CABA==</cor:Base64></ap:InkData></ap:InkGroup>";
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><ap:Map "
        "xmlns:ap=\"urn:brennic:standins:map:application\" "
        "xmlns:cor=\"urn:brennic:standins:map:core\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
        "<ap:Summary Subject=\"S\" Author=\"A\"/><ap:Topic Guid=\"" +
        bn::com::utf16ToUtf8(guid(1)) +
        "\">"
        "<ap:Text PlainText=\"Old\"/>" +
        ink +
        "<ap:Task StartDate=\"45000.5\" DueDate=\"0\" DurationHours=\"8\" DurationUnit=\"2\" Priority=\"3\" "
        "Complete=\"20\" "
        "Categories=\"c\" Resources=\"r\"/><ap:Notes>{\\rtf1 old}</ap:Notes><ap:Hyperlink Address=\"https://x.org\" "
        "Arguments=\"-a\" Absolute=\"true\"/><ap:Attachments><ap:Attachment Name=\"a.txt\" Time=\"45000\" "
        "Entry=\"attachments/1\"/></ap:Attachments><ap:CustomAttributes><ap:Group Name=\"Brennic\"><ap:Attribute "
        "Name=\"GuidCopy\" Value=\"g\"/></ap:Group></ap:CustomAttributes><ap:SubTopics><ap:Topic Guid=\"" +
        bn::com::utf16ToUtf8(guid(2)) +
        "\"><ap:Text PlainText=\"Child\"/></ap:Topic></ap:SubTopics></ap:Topic>"
        "<ap:Relationships><ap:Relationship Topic1=\"" +
        bn::com::utf16ToUtf8(guid(1)) + "\" Topic2=\"" + bn::com::utf16ToUtf8(guid(2)) +
        "\"><ap:Labels/></ap:Relationship></ap:Relationships></ap:Map>";
    const std::string path = dir + "/old.mmap";
    ASSERT_TRUE(writeZip(path, {{"Document.xml", xml}, {"attachments/1", "old bytes"}}));

    MapDocument map;
    std::string error;
    ASSERT_TRUE(readMmap(path, map, error)) << error;
    const MapTopic& c = map.central();
    EXPECT_EQ(c.text, u"Old");
    EXPECT_EQ(c.task.priority, 3);
    EXPECT_EQ(c.notesRtf, u"{\\rtf1 old}");
    EXPECT_EQ(c.hyperlink, (MapHyperlink{true, u"https://x.org", u"-a", true}));
    ASSERT_EQ(c.attachments.size(), 1u);
    EXPECT_EQ(c.attachments[0].bytes, (std::vector<uint8_t>{'o', 'l', 'd', ' ', 'b', 'y', 't', 'e', 's'}));
    EXPECT_EQ(map.summary[Author], u"A");
    ASSERT_EQ(map.relationships.size(), 1u);

    bn::test::qtApp();
    const std::string saved = dir + "/new.mmap";
    ASSERT_TRUE(writeMmap(saved, map, error)) << error;
    const std::string out = entryText(saved, "Document.xml");
    EXPECT_NE(out.find("<ap:OneTopic>"), std::string::npos) << "saved in MindManager's form";
    EXPECT_EQ(out.find("urn:brennic:standins:map"), std::string::npos);
    EXPECT_NE(out.find(ink), std::string::npos) << "its ink as it was";
    MapDocument back;
    ASSERT_TRUE(readMmap(saved, back, error)) << error;
    EXPECT_EQ(back.central().guid, guid(1));
    EXPECT_EQ(back.central().task.priority, 3);
    EXPECT_EQ(back.central().hyperlink.arguments, u"-a");
    EXPECT_EQ(notesTextOf(back.central()), u"old");
    EXPECT_EQ(back.central().attachments[0].bytes, c.attachments[0].bytes);
    EXPECT_EQ(back.relationships.size(), 1u);
}

// A caption of hundreds of KB is kept once, in its topic, not again in the text of its element as
// read: saved unchanged it still comes back byte for byte, however the file escaped it; changed, the
// new caption takes its place beside what the element holds besides.
TEST(MmapFile, ALongCaptionIsKeptOnceAndComesBackAsItWas)
{
    std::string tile;
    for (int i = 0; i < 20000; ++i)
        tile += "a &amp; &lt;b&gt; &quot;c&quot;&#10;\xF0\x9F\x98\x80";
    struct Case {
        const char* name;
        std::string inFile;
        bool keptOnce; // false where the stand-in would escape it otherwise, which stays in its element
    } cases[] = {{"escaped as the stand-in does", "xxxxx" + tile, true}, // an emoji's halves at 16 K
                 {"escaped otherwise", "&#65;" + tile + "&apos;", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = bn::test::makeTempDir("longcaption");
        const std::string path = dir + "/long.mmap";
        const std::string text = "<ap:Text Dirty=\"0000000000000001\" PlainText=\"" + c.inFile +
                                 "\" ReadOnly=\"false\"><ap:Font Bold=\"true\"/><ap:FontRange From=\"0\" To=\"3\" "
                                 "Italic=\"true\"/></ap:Text>";
        const std::string document = mapXml(centralXml(text + "<ap:Color FillColor=\"ff010203\"/>"));
        ASSERT_TRUE(writeZip(path, {{"Document.xml", document}}));
        MapDocument map;
        std::string error;
        ASSERT_TRUE(readMmap(path, map, error)) << error;
        const std::u16string caption = map.central().text;
        ASSERT_GT(caption.size(), 100000u);
        EXPECT_EQ(caption.substr(0, 1), c.keptOnce ? u"x" : u"A");
        EXPECT_EQ(map.central().form->cutCaption != nullptr, c.keptOnce);

        ASSERT_TRUE(writeMmap(dir + "/same.mmap", map, error)) << error;
        EXPECT_TRUE(entryText(dir + "/same.mmap", "Document.xml") == document) << "saved unchanged";

        map.central().text = caption + u"!";
        map.central().fill = {255, 4, 5, 6};
        ASSERT_TRUE(writeMmap(dir + "/changed.mmap", map, error)) << error;
        const std::string xml = entryText(dir + "/changed.mmap", "Document.xml");
        EXPECT_NE(xml.find("ReadOnly=\"false\"><ap:Font Bold=\"true\"/></ap:Text>"), std::string::npos)
            << "the runs of the old caption go, the rest stays";
        EXPECT_NE(xml.find("FillColor=\"ff040506\""), std::string::npos);
        MapDocument back;
        ASSERT_TRUE(readMmap(dir + "/changed.mmap", back, error)) << error;
        EXPECT_TRUE(back.central().text == caption + u"!");
        EXPECT_TRUE(back.central().font.bold);
    }
}

// Long values as read are told changed by their digests: saved unchanged, a map comes back byte for
// byte; a value changed, however little, is written as it is now, beside what stays.
TEST(MmapFile, LongValuesChangedAreWrittenAndUnchangedStayAsRead)
{
    const auto times = [](const std::string& piece, int n) {
        std::string text;
        for (int i = 0; i < n; ++i)
            text += piece;
        return text;
    };
    const std::string values[] = {
        std::string(70000, 'a'),
        // Fewer UTF-16 units than bytes.
        times("\xE2\x82\xAC", 3000),
        // A pair's halves where a long text is taken apart.
        "x" + times("\xF0\x9F\x98\x80", 20000) + "y",
    };
    struct Field {
        const char* name;
        std::string (*element)(const std::string& value);
        std::u16string& (*of)(MapTopic& t);
    } fields[] = {
        {"link", [](const std::string& v) { return "<ap:Hyperlink Url=\"" + v + "\" Absolute=\"false\"/>"; },
         [](MapTopic& t) -> std::u16string& { return t.hyperlink.address; }},
        {"resources",
         [](const std::string& v) { return "<ap:Task Resources=\"" + v + "\" TaskPriority=\"urn:mindjet:Prio1\"/>"; },
         [](MapTopic& t) -> std::u16string& { return t.task.resources; }},
        {"categories", [](const std::string& v) { return "<ap:Task Categories=\"" + v + "\"/>"; },
         [](MapTopic& t) -> std::u16string& { return t.task.categories; }},
    };
    const std::string dir = bn::test::makeTempDir("longvalues");
    for (const Field& f : fields) {
        for (const std::string& value : values) {
            SCOPED_TRACE(std::string(f.name) + ", " + std::to_string(value.size()) + " bytes");
            const std::string document = mapXml(centralXml(f.element(value) + captionXml("Project")));
            ASSERT_TRUE(writeZip(dir + "/long.mmap", {{"Document.xml", document}}));
            MapDocument map;
            std::string error;
            ASSERT_TRUE(readMmap(dir + "/long.mmap", map, error)) << error;
            ASSERT_TRUE(f.of(map.central()) == bn::com::utf8ToUtf16(value));
            ASSERT_TRUE(writeMmap(dir + "/same.mmap", map, error)) << error;
            EXPECT_TRUE(entryText(dir + "/same.mmap", "Document.xml") == document) << "saved unchanged";

            // The last character changed: the same length, another digest.
            std::u16string& changed = f.of(map.central());
            changed.back() = u'z';
            ASSERT_TRUE(writeMmap(dir + "/changed.mmap", map, error)) << error;
            MapDocument back;
            ASSERT_TRUE(readMmap(dir + "/changed.mmap", back, error)) << error;
            EXPECT_TRUE(f.of(back.central()) == changed);
            EXPECT_TRUE(back.central().text == u"Project");
        }
    }
}

// Notes are converted once for the saves that follow; notes changed between saves, however they
// were set, and a copy whose notes changed are written as they are now.
TEST(MmapFile, NotesChangedBetweenSavesAreWrittenAsTheyAreNow)
{
    bn::test::qtApp();
    const std::string dir = bn::test::makeTempDir("notesagain");
    MapDocument map;
    MapTopic& topic = *map.central().insertChild(0, MapDocument::newTopic(u"A"));
    map.indexSubtree(topic);
    const auto notesIn = [&](const std::string& saved) {
        std::string error;
        EXPECT_TRUE(writeMmap(saved, map, error)) << error;
        MapDocument back;
        EXPECT_TRUE(readMmap(saved, back, error)) << error;
        std::vector<std::u16string> notes;
        for (const auto& child : back.central().children())
            notes.push_back(notesTextOf(*child));
        return notes;
    };
    topic.notesRtf = u"{\\rtf1\\ansi First\\par}";
    EXPECT_EQ(notesIn(dir + "/1.mmap"), (std::vector<std::u16string>{u"First"}));
    EXPECT_EQ(notesIn(dir + "/2.mmap"), (std::vector<std::u16string>{u"First"}));
    topic.notesRtf = u"{\\rtf1\\ansi Second\\par}";
    EXPECT_EQ(notesIn(dir + "/3.mmap"), (std::vector<std::u16string>{u"Second"}));
    ASSERT_TRUE(setNotesRtf(topic, u"{\\rtf1\\ansi Third\\par}"));
    MapTopic& copy = *map.central().insertChild(1, topic.copy([] { return MapDocument::newTopic(u"")->guid; }));
    map.indexSubtree(copy);
    EXPECT_EQ(notesIn(dir + "/4.mmap"), (std::vector<std::u16string>{u"Third", u"Third"}));
    copy.notesRtf = u"{\\rtf1\\ansi Fourth\\par}";
    EXPECT_EQ(notesIn(dir + "/5.mmap"), (std::vector<std::u16string>{u"Third", u"Fourth"}));
    // The same notes in a map of other prefixes take that map's prefix.
    EXPECT_NE(notesGroupXml(topic, "ap", "cor", nullptr).find("<ap:NotesGroup>"), std::string::npos);
    EXPECT_NE(notesGroupXml(topic, "mm", "cor", nullptr).find("<mm:NotesGroup>"), std::string::npos);
}

// A hyperlink without an address yet is still a hyperlink, and keeps its arguments.
TEST(MmapFile, AHyperlinkWithoutAnAddressKeepsItsArguments)
{
    const std::string path = bn::test::makeTempDir("link") + "/link.mmap";
    MapDocument map;
    map.central().hyperlink = {true, u"", u"-x", true};
    std::string error;
    ASSERT_TRUE(writeMmap(path, map, error)) << error;
    MapDocument back;
    ASSERT_TRUE(readMmap(path, back, error)) << error;
    EXPECT_EQ(back.central().hyperlink, map.central().hyperlink);
}

TEST(MmapFile, DamagedGuidsAreMadeUniqueAndDeepMapsAtTheLimitOpen)
{
    const std::string dir = bn::test::makeTempDir("guids");
    writeZip(dir + "/twice.mmap", {{"Document.xml", mapXml(centralXml("<ap:SubTopics><ap:Topic OId=\"" + oid(1) +
                                                                      "\"/><ap:Topic/></ap:SubTopics>"))}});
    MapDocument map;
    std::string error;
    ASSERT_TRUE(readMmap(dir + "/twice.mmap", map, error)) << error;
    EXPECT_EQ(map.topicCount(), 3u);
    EXPECT_EQ(map.central().guid, guid(1));
    ASSERT_TRUE(writeMmap(dir + "/twice2.mmap", map, error)) << error;
    MapDocument back;
    ASSERT_TRUE(readMmap(dir + "/twice2.mmap", back, error)) << error;
    EXPECT_EQ(back.central().children()[0]->guid, map.central().children()[0]->guid)
        << "the new GUID is written as OId";

    std::string deep;
    for (int i = 0; i < kMaxMapDepth; ++i)
        deep += "<ap:SubTopics><ap:Topic>";
    for (int i = 0; i < kMaxMapDepth; ++i)
        deep += "</ap:Topic></ap:SubTopics>";
    writeZip(dir + "/limit.mmap", {{"Document.xml", mapXml(centralXml(deep))}});
    ASSERT_TRUE(readMmap(dir + "/limit.mmap", map, error)) << error;
    EXPECT_EQ(map.topicCount(), size_t(kMaxMapDepth) + 1);
}

// Real maps that MindManager wrote, from a folder of your own (BN_REAL_MMAP_DIR): each opens, and
// saved unchanged gives back its Document.xml byte for byte; one protected with a password is
// refused, saying so.
TEST(MmapFile, RealMapsRoundTrip)
{
    const char* folder = std::getenv("BN_REAL_MMAP_DIR");
    if (!folder) GTEST_SKIP() << "BN_REAL_MMAP_DIR names no folder of real maps";
    const std::string out = bn::test::makeTempDir("realmaps");
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".mmap") continue;
        SCOPED_TRACE(entry.path().string());
        MapDocument map;
        std::string error;
        if (entryText(entry.path().string(), "Document.xml").empty()) {
            EXPECT_FALSE(readMmap(entry.path().string(), map, error));
            EXPECT_NE(error.find("protected with a password"), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(readMmap(entry.path().string(), map, error)) << error;
        const std::string saved = out + "/" + entry.path().filename().string();
        ASSERT_TRUE(writeMmap(saved, map, error)) << error;
        EXPECT_EQ(entryText(saved, "Document.xml"), entryText(entry.path().string(), "Document.xml"));
        EXPECT_EQ(storedEntries(saved).size(), storedEntries(entry.path().string()).size());
    }
}

} // namespace
