// Shared cases: a map MindManager made, opened from its file and saved again (by the adapter as the
// program saves, and by `bndoc convert`), keeps what it held and the program does not show (links,
// floating topics, pictures, collapsed marks, positions, styles, markers, OIds) and every note as it
// was; what the user changed is all that changes. Included by one file of each adapter's test
// program, which instantiates the suite for its version.
#pragma once
#include "Addapters/mmcommon/CopiesFolderBlocked.h"
#include "Addapters/mmcommon/LeftOutMap.h"
#include "Addapters/mmcommon/MapKept.h"
#include "Addapters/mmcommon/MmFilesSuite.h"
#include "common/IKeptSourceContent.h"
#include "platform/win/ProcessFigures.h"
#include "platform/win/SaveFile.h"
#include "standins/mindmanager/NotePictureFixtures.h"
#include "support/Processes.h"

#include <cstdlib>
#include <fstream>

namespace bn::test
{

template <class Version> class MmOpenedMap : public MmFiles<Version>
{
};
TYPED_TEST_SUITE_P(MmOpenedMap);

// Opened, a caption renamed and saved over its file (which went away meanwhile: the map read is
// what is saved over), then saved as another name with a new topic, then again without it; a map
// the program's document no longer is is not taken for the base.
TYPED_TEST_P(MmOpenedMap, ASavedMapKeepsWhatMindManagerHeldAndTakesTheEdits)
{
    const std::string path = this->PathOf("rich.mmap");
    ASSERT_TRUE(mm::testing::writeZip(path, mm::testing::richArchive()));
    const std::string before = DocumentXml(path);
    ASSERT_EQ(S_OK, this->adapter->FileOpen(0, CComBSTR(path), nullptr)) << this->TakeErrorText();
    std::filesystem::remove(path);
    const CComPtr<ITask> root = this->Root(0);
    Child(root, 1)->put_Name(CComBSTR(u"Built"));
    ASSERT_EQ(S_OK, this->adapter->FileSaveAs(CComBSTR(path))) << this->TakeErrorText();
    EXPECT_TRUE(ServersEnded());
    const std::string saved = DocumentXml(path);
    ExpectKept(before, saved, "Built");
    for (int id : {1, 2, 3, 5})
        EXPECT_NE(std::string::npos, saved.find("OId=\"" + mm::testing::oid(id) + "\"")) << "topic " << id;

    const CComPtr<ITask> added = this->AddTask(IdOf(root), u"Added here");
    const std::string other = this->PathOf("other.mmap");
    ASSERT_EQ(S_OK, this->adapter->FileSaveAs(CComBSTR(other))) << this->TakeErrorText();
    const std::string withNew = DocumentXml(other);
    ExpectKept(saved, withNew, "Added here");
    ASSERT_EQ(S_OK, this->host->Tree()->DeleteTask(IdOf(added)));
    ASSERT_EQ(S_OK, this->adapter->FileSaveAs(CComBSTR(other))) << this->TakeErrorText();
    const std::string without = DocumentXml(other);
    EXPECT_EQ(std::string::npos, without.find("Added here"));
    ExpectKept(saved, without, "Built");

    this->Clear();
    this->AddTask(0, u"Another map");
    const std::string fresh = this->PathOf("fresh.mmap");
    ASSERT_EQ(S_OK, this->adapter->FileSaveAs(CComBSTR(fresh))) << this->TakeErrorText();
    const std::string another = DocumentXml(fresh);
    EXPECT_NE(std::string::npos, another.find("Another map"));
    EXPECT_EQ(std::string::npos, another.find("Floating")) << "the map opened before is no base of another";
}

// No private copy of the map could be taken as it was read (the copies' folder unusable): the open
// goes on, and the first save writes the map from the tree and says what that lost; the next says nothing.
TYPED_TEST_P(MmOpenedMap, AMapThatCouldNotBeCopiedIsSavedFromTheTreeAndSaysWhatItLost)
{
    const std::string path = this->PathOf("rich.mmap");
    ASSERT_TRUE(mm::testing::writeZip(path, mm::testing::richArchive()));
    {
        CopiesFolderBlocked blocked;
        EXPECT_TRUE(SUCCEEDED(this->adapter->FileOpen(0, CComBSTR(path), nullptr))) << this->TakeErrorText();
        this->TakeErrorText();
    }
    Child(this->Root(0), 1)->put_Name(CComBSTR(u"Built"));
    const std::string saved = this->PathOf("saved.mmap");
    ASSERT_EQ(S_FALSE, this->adapter->FileSaveAs(CComBSTR(saved)));
    const std::string told = this->TakeErrorText();
    EXPECT_NE(std::string::npos, told.find("No private copy of the map could be taken")) << told;
    EXPECT_NE(std::string::npos, told.find("relationships, topic pictures, floating topics")) << told;
    EXPECT_NE(std::string::npos, DocumentXml(saved).find("PlainText=\"Built\""));
    EXPECT_EQ(S_OK, this->adapter->FileSaveAs(CComBSTR(saved))) << this->TakeErrorText();
}

// The same through `bndoc convert`, whose data folder (where its copies go) is a plain file: the map is
// converted, and what that lost is said.
TYPED_TEST_P(MmOpenedMap, BndocConvertOfAMapThatCouldNotBeCopiedSaysWhatItLost)
{
    const std::string path = this->PathOf("rich.mmap"), out = this->PathOf("converted.mmap");
    const std::string notAFolder = this->PathOf("data");
    ASSERT_TRUE(mm::testing::writeZip(path, mm::testing::richArchive()));
    std::ofstream(notAFolder) << "not a folder";
    const std::string data = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    setenv("XDG_DATA_HOME", notAFolder.c_str(), 1);
    const ProcessRun run = runProgram("bndoc", {"convert", path, out});
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    ASSERT_EQ(0, run.status) << run.err;
    EXPECT_NE(std::string::npos, run.err.find("No private copy of the map could be taken")) << run.err;
    EXPECT_NE(std::string::npos, DocumentXml(out).find("Build")) << "the map's topics, from the tree";
}

// `bndoc convert` of a map into a map keeps it as it was.
TYPED_TEST_P(MmOpenedMap, BndocConvertOfAMapKeepsIt)
{
    const std::string path = this->PathOf("rich.mmap"), out = this->PathOf("converted.mmap");
    ASSERT_TRUE(mm::testing::writeZip(path, mm::testing::richArchive()));
    const ProcessRun run = runProgram("bndoc", {"convert", path, out});
    ASSERT_EQ(0, run.status) << run.err;
    ExpectKept(DocumentXml(path), DocumentXml(out), "Build");
}

// Real maps (BN_REAL_MMAP_DIR): a caption renamed and saved by the adapter, and converted unchanged
// by bndoc.
TYPED_TEST_P(MmOpenedMap, RealMapsKeepWhatTheyHeldWhenSaved)
{
    const std::optional<std::vector<std::string>> maps = RealMapPaths();
    if (!maps) GTEST_SKIP() << "BN_REAL_MMAP_DIR names no folder of real maps";
    for (const std::string& path : *maps) {
        SCOPED_TRACE(path);
        const std::string before = DocumentXml(path);
        if (const HRESULT opened = this->adapter->FileOpen(0, CComBSTR(path), nullptr); FAILED(opened)) {
            // A map protected with a password is refused, saying so; every other opens.
            const std::string told = this->TakeErrorText();
            EXPECT_NE(std::string::npos, told.find("protected with a password")) << told;
            this->Clear();
            continue;
        }
        this->TakeErrorText(); // attachments left out, say
        const CComPtr<ITask> renamed = Child(this->Root(0), 0);
        if (renamed) renamed->put_Name(CComBSTR(u"Renamed here"));
        const std::string saved = this->PathOf("saved.mmap");
        ASSERT_EQ(S_OK, this->adapter->FileSaveAs(CComBSTR(saved))) << this->TakeErrorText();
        ExpectKept(before, DocumentXml(saved), renamed ? "Renamed here" : "");
        this->Clear();

        const std::string converted = this->PathOf("converted.mmap");
        const ProcessRun run = runProgram("bndoc", {"convert", path, converted});
        ASSERT_EQ(0, run.status) << run.err;
        ExpectKept(before, DocumentXml(converted));
    }
}

// A map whose central topic holds a link of 60 MiB, its caption renamed and saved: the link, which
// did not change, stays as it was, and neither this process (the program's, with the adapter in it)
// nor the stand-in that brings the map in line takes more than 400 MB doing so.
TYPED_TEST_P(MmOpenedMap, ARenameBesideA60MiBLinkSavesWithinTheBudget)
{
    const std::string path = this->PathOf("link.mmap"), saved = this->PathOf("saved.mmap");
    ASSERT_TRUE(mm::testing::writeZip(path, {mm::testing::longTextDocument("hyperlink", 60)}));
    ASSERT_EQ(S_OK, this->adapter->FileOpen(0, CComBSTR(path), nullptr)) << this->TakeErrorText();
    ASSERT_TRUE(ServersEnded());
    std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts again from here
    this->Root(0)->put_Name(CComBSTR(u"Renamed"));
    ASSERT_EQ(S_OK, this->adapter->FileSaveAs(CComBSTR(saved))) << this->TakeErrorText();
    const long peakKb = bn::win::peakMemoryKb();
    const long standInKb = reapEndedChildren();
    this->RecordProperty("peaks_kb", std::to_string(peakKb) + " " + std::to_string(standInKb));
    EXPECT_LT(peakKb / 1024, 400 * kPeakSlack);
    EXPECT_LT(standInKb / 1024, 400 * kPeakSlack) << "the MindManager stand-in";
    ExpectKept(DocumentXml(path), DocumentXml(saved), "Renamed");
}

// What a map opened here holds beyond the topics, as the adapter tells the program before another
// adapter writes the topics alone: counted from the map as it was read (its file gone meanwhile),
// named by the file a save in place made the map's; nothing for a map without any of it, nor once
// the document no longer holds the map.
TYPED_TEST_P(MmOpenedMap, WhatAnOpenedMapHoldsBeyondItsTopicsIsToldFromTheMapItCameFrom)
{
    const auto leftOut = [&](std::string& source, std::string& what) {
        CComPtr<IKeptSourceContent> kept;
        EXPECT_EQ(S_OK, this->adapter->QueryInterface(BN_UUIDOF(IKeptSourceContent), reinterpret_cast<void**>(&kept)));
        CComBSTR from, said;
        const HRESULT hr = kept ? kept->LeftOutOfTopics(&from, &said) : E_NOINTERFACE;
        source = from.toUtf8(), what = said.toUtf8();
        return hr;
    };
    std::string source, what;
    EXPECT_EQ(S_FALSE, leftOut(source, what)) << "no map opened";
    const std::string path = this->PathOf("leftout.mmap");
    ASSERT_TRUE(mm::testing::writeZip(path, leftout::Archive()));
    ASSERT_EQ(S_OK, this->adapter->FileOpen(0, CComBSTR(path), nullptr)) << this->TakeErrorText();
    std::filesystem::remove(path);
    ASSERT_EQ(S_OK, leftOut(source, what));
    EXPECT_EQ("leftout.mmap", source);
    EXPECT_EQ(leftout::kSaid, what);

    Child(this->Root(0), 0)->put_Name(CComBSTR(u"Renamed"));
    ASSERT_EQ(S_OK, this->adapter->FileSaveAs(CComBSTR(this->PathOf("saved.mmap")))) << this->TakeErrorText();
    ASSERT_EQ(S_OK, leftOut(source, what));
    EXPECT_EQ("saved.mmap", source);
    EXPECT_EQ(leftout::kSaid, what);

    this->Clear();
    this->AddTask(0, u"Another map");
    EXPECT_EQ(S_FALSE, leftOut(source, what)) << source << ": " << what;

    const std::string plain = this->PathOf("plain.mmap");
    ASSERT_TRUE(mm::testing::writeZip(plain, leftout::PlainArchive()));
    this->Clear();
    ASSERT_EQ(S_OK, this->adapter->FileOpen(0, CComBSTR(plain), nullptr)) << this->TakeErrorText();
    EXPECT_EQ(S_FALSE, leftOut(source, what)) << what;
}

// Every map that opens is told: one in UTF-16 (which the map's reader takes) is counted as its UTF-8
// would be; one whose text the count cannot read is said to hold what could not be counted, for the
// program to ask before it writes the topics alone.
TYPED_TEST_P(MmOpenedMap, WhatEveryOpenedMapHoldsBeyondItsTopicsIsToldCountedOrNot)
{
    const auto leftOut = [&](std::string& what) {
        CComPtr<IKeptSourceContent> kept;
        EXPECT_EQ(S_OK, this->adapter->QueryInterface(BN_UUIDOF(IKeptSourceContent), reinterpret_cast<void**>(&kept)));
        CComBSTR from, said;
        const HRESULT hr = kept ? kept->LeftOutOfTopics(&from, &said) : E_NOINTERFACE;
        what = said.toUtf8();
        return hr;
    };
    std::string utf8;
    for (const auto& item : leftout::Archive())
        if (item.name == "Document.xml") utf8 = item.bytes;
    std::string wide = "\xFF\xFE";
    for (const char16_t unit : bn::com::utf8ToUtf16(utf8))
        wide += std::string{char(unit & 0xFF), char(unit >> 8)};
    std::vector<mm::testing::ZipItem> items = leftout::Archive();
    for (auto& item : items)
        if (item.name == "Document.xml") item.bytes = wide;
    const std::string path = this->PathOf("wide.mmap");
    ASSERT_TRUE(mm::testing::writeZip(path, items));
    std::string what;
    ASSERT_EQ(S_OK, this->adapter->FileOpen(0, CComBSTR(path), nullptr)) << this->TakeErrorText();
    EXPECT_EQ(S_OK, leftOut(what));
    EXPECT_EQ(leftout::kSaid, what);

    // A caption's attribute given twice: the map's reader takes the first, the count no such text.
    this->Clear();
    const std::string twice = this->PathOf("twice.mmap");
    const size_t caption = utf8.find("PlainText=");
    ASSERT_NE(std::string::npos, caption);
    ASSERT_TRUE(mm::testing::writeZip(twice, {{"Document.xml", utf8.insert(caption, "PlainText=\"Again\" ")}}));
    ASSERT_TRUE(SUCCEEDED(this->adapter->FileOpen(0, CComBSTR(twice), nullptr))) << this->TakeErrorText();
    this->TakeErrorText();
    EXPECT_EQ(S_OK, leftOut(what));
    EXPECT_EQ("what the map holds beyond its topics (which could not be counted)", what);

    // No copy of the map was taken: none of what it held beyond the topics is in the program's
    // document to lose, and nothing is told.
    this->Clear();
    {
        CopiesFolderBlocked blocked;
        EXPECT_TRUE(SUCCEEDED(this->adapter->FileOpen(0, CComBSTR(path), nullptr)));
        this->TakeErrorText();
    }
    EXPECT_EQ(S_FALSE, leftOut(what)) << what;
}

// `bndoc convert` of a map into a type that cannot hold all it holds says what the new file leaves
// out on its error output, and succeeds; into a map, or of a map without any of it, it says nothing.
TYPED_TEST_P(MmOpenedMap, BndocConvertIntoAnotherTypeSaysWhatTheFileLeavesOut)
{
    const std::string map = this->PathOf("leftout.mmap"), plain = this->PathOf("plain.mmap");
    ASSERT_TRUE(mm::testing::writeZip(map, leftout::Archive()));
    ASSERT_TRUE(mm::testing::writeZip(plain, leftout::PlainArchive()));
    struct Case {
        std::string in, out;
        bool told;
    };
    for (const Case& c : {Case{map, "converted.bnp", true}, Case{map, "converted.xml", true},
                          Case{map, "converted.mmap", false}, Case{plain, "plain.bnp", false}}) {
        SCOPED_TRACE(c.out);
        const std::string out = this->PathOf(c.out);
        const ProcessRun run = runProgram("bndoc", {"convert", c.in, out});
        ASSERT_EQ(0, run.status) << run.err;
        EXPECT_TRUE(std::filesystem::exists(out));
        const std::string told = "bndoc: " + out + " cannot keep all that leftout.mmap holds; not in it: " +
                                 std::string(leftout::kSaid) + "\n";
        if (c.told)
            EXPECT_NE(std::string::npos, run.err.find(told)) << run.err;
        else
            EXPECT_EQ(std::string::npos, run.err.find("cannot keep")) << run.err;
    }
}

// A map a save over it left cut (the editor killed while it wrote a hard-linked file in place): its
// open fails, in the program and in `bndoc`, naming the copy of the map from before that save.
TYPED_TEST_P(MmOpenedMap, ATornMapSaysWhereTheCopyOfItIs)
{
    const std::string path = this->PathOf("torn.mmap"), out = this->PathOf("torn.bnp");
    ASSERT_TRUE(mm::testing::writeZip(path, mm::testing::richArchive()));
    const std::vector<char> whole = readBytes(path);
    const std::string copy = bn::win::recoveryCopyPath(path);
    std::filesystem::create_directories(std::filesystem::path(copy).parent_path());
    writeBytes(copy, whole);
    writeBytes(path, std::vector<char>(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() / 2)));
    const std::string pointer = "kept intact in \"" + copy + "\".";
    EXPECT_TRUE(FAILED(this->adapter->FileOpen(0, CComBSTR(path), nullptr)));
    const std::string told = this->TakeErrorText();
    EXPECT_NE(std::string::npos, told.find(pointer)) << told;
    const ProcessRun run = runProgram("bndoc", {"convert", path, out});
    EXPECT_NE(0, run.status);
    EXPECT_NE(std::string::npos, run.err.find(pointer)) << run.err;
    std::filesystem::remove(copy);
}

// The leaf topic element of `xml` whose OId is `id`, as written.
inline std::string LeafTopicElement(const std::string& xml, const std::string& id)
{
    const size_t at = xml.find("OId=\"" + id + "\"");
    if (at == std::string::npos) return {};
    const size_t begin = xml.rfind("<ap:Topic ", at), end = xml.find("</ap:Topic>", at);
    return begin == std::string::npos || end == std::string::npos ? std::string() : xml.substr(begin, end - begin);
}

// A saved map's attachment of `name`, kept in the archive entry `entry`.
inline std::string AttachmentXml(int id, const std::string& name, const std::string& entry)
{
    return "<ap:AttachmentData AttachmentId=\"" + mm::testing::oid(id) + "\" Index=\"0\" Dirty=\"0000000000000001\" FileName=\"" +
           name + "\" FileSize=\"5.\" FileCreated=\"2024-01-02T03:04:05\" FileModified=\"2024-01-02T03:04:06\">"
           "<cor:Uri xsi:nil=\"false\">mmarch://" + entry + "</cor:Uri></ap:AttachmentData>";
}

// A save over an opened map writes only what was edited: a topic with attachments nobody touched
// is written back byte for byte beside a topic renamed.
TYPED_TEST_P(MmOpenedMap, AnUneditedTopicWithAttachmentsIsWrittenBackAsItWas)
{
    const std::string path = this->PathOf("files.mmap");
    const std::string files = "<ap:AttachmentGroup>" + AttachmentXml(5, "a.txt", "bin/A.bin") +
                              AttachmentXml(6, "b.txt", "bin/B.bin") + "</ap:AttachmentGroup>";
    ASSERT_TRUE(mm::testing::writeZip(
        path, {{"Document.xml", mm::testing::notesMapXml("Album", {{"Plain", ""}, {"With files", files}})},
               {"bin/A.bin", "first", "mmarch://bin/A.bin"},
               {"bin/B.bin", "other", "mmarch://bin/B.bin"}}));
    const std::string before = DocumentXml(path);
    ASSERT_EQ(S_OK, this->adapter->FileOpen(0, CComBSTR(path), nullptr)) << this->TakeErrorText();
    Child(this->Root(0), 0)->put_Name(CComBSTR(u"Renamed"));
    ASSERT_EQ(S_OK, this->adapter->FileSaveAs(CComBSTR(path))) << this->TakeErrorText();
    const std::string after = DocumentXml(path);
    EXPECT_NE(std::string::npos, after.find("PlainText=\"Renamed\"")) << after;
    const std::string kept = LeafTopicElement(before, mm::testing::oid(3));
    ASSERT_NE("", kept);
    EXPECT_EQ(kept, LeafTopicElement(after, mm::testing::oid(3)));
}

// The attachments of a map's main topics come over into the topics, and a bare document holds none
// of their contents: `bndoc convert` into one names them; into a .bnp, which holds them, nothing.
// Where the version takes none into the topics, every file leaves them out and says so.
TYPED_TEST_P(MmOpenedMap, BndocConvertIntoABareDocumentNamesTheAttachmentsItLeavesOut)
{
    const std::string path = this->PathOf("files.mmap");
    const std::string files = "<ap:AttachmentGroup>" + AttachmentXml(5, "a.txt", "bin/A.bin") +
                              AttachmentXml(6, "b.txt", "bin/B.bin") + "</ap:AttachmentGroup>";
    ASSERT_TRUE(
        mm::testing::writeZip(path, {{"Document.xml", mm::testing::notesMapXml("Album", {{"With files", files}})},
                                     {"bin/A.bin", "first", "mmarch://bin/A.bin"},
                                     {"bin/B.bin", "other", "mmarch://bin/B.bin"}}));
    for (const std::string out : {"files.bn", "files.bnp"}) {
        const ProcessRun run = runProgram("bndoc", {"convert", path, this->PathOf(out)});
        ASSERT_EQ(0, run.status) << run.err;
        // A version that takes no attachments into the topics says so of every file.
        const bool taken = TypeParam::Traits::attachments;
        const std::string told = "bndoc: " + this->PathOf(out) + " cannot keep all that files.mmap holds; not in it: " +
                                 (taken ? "2 attachments (a.txt and b.txt)\n" : "2 attachments\n");
        EXPECT_EQ(out == "files.bn" || !taken, run.err.find(told) != std::string::npos) << out << ": " << run.err;
    }
}

// A map whose archive lacks a picture in a topic's notes opens whole, and the open names the topic
// and the picture among what it left out; saved, untouched or with the note edited in the program,
// the map's notes still name the picture's entry.
TYPED_TEST_P(MmOpenedMap, APictureTheMapLacksIsNamedAndStaysNamedInTheSavedMap)
{
    using namespace mm::testing;
    const std::string path = this->PathOf("lacking.mmap");
    const std::string jpeg = pictureFile("JPEG", 10, 6, Qt::blue);
    ASSERT_TRUE(writeZip(path, notePicturesArchive({pictureFile("PNG", 12, 8, Qt::red), jpeg}, {0})));
    ASSERT_EQ(S_FALSE, this->adapter->FileOpen(0, CComBSTR(path), nullptr));
    const std::string told = this->TakeErrorText();
    EXPECT_NE(std::string::npos, told.find("Some pictures in notes are missing from the map file and show as empty "
                                           "frames: \u201CShot\u201D: " + notePictureEntry(0)))
        << told;
    EXPECT_EQ(std::string::npos, told.find(notePictureEntry(1))) << "the picture the map holds: " << told;

    const std::string named = "ImageUri=\"mmnotes://0.png\"><cor:Uri xsi:nil=\"false\">mmarch://" + notePictureEntry(0) + "<";
    const CComPtr<ITask> shot = Child(this->Root(0), 0);
    this->Root(0)->put_Name(CComBSTR(u"Renamed"));
    const std::string saved = this->PathOf("saved.mmap");
    ASSERT_EQ(S_OK, this->adapter->FileSaveAs(CComBSTR(saved))) << this->TakeErrorText();
    EXPECT_NE(std::string::npos, DocumentXml(saved).find(named)) << DocumentXml(saved);

    CComPtr<ITaskNote> note;
    CComBSTR rtf;
    ASSERT_EQ(S_OK, shot->get_Note(&note));
    ASSERT_EQ(S_OK, note->get_Notes(&rtf));
    ASSERT_EQ(S_OK, note->put_Notes(CComBSTR(editedRtf(std::u16string(rtf.view()), u" and more"))));
    ASSERT_EQ(S_OK, this->adapter->FileSaveAs(CComBSTR(saved))) << this->TakeErrorText();
    const std::string edited = DocumentXml(saved);
    EXPECT_NE(std::string::npos, edited.find("and more")) << edited;
    EXPECT_NE(std::string::npos, edited.find(named)) << edited;
    EXPECT_EQ(jpeg, archiveEntry(saved, notePictureEntry(1)));
}

REGISTER_TYPED_TEST_SUITE_P(MmOpenedMap, APictureTheMapLacksIsNamedAndStaysNamedInTheSavedMap,
                            WhatAnOpenedMapHoldsBeyondItsTopicsIsToldFromTheMapItCameFrom,
                            WhatEveryOpenedMapHoldsBeyondItsTopicsIsToldCountedOrNot,
                            BndocConvertIntoAnotherTypeSaysWhatTheFileLeavesOut,
                            ASavedMapKeepsWhatMindManagerHeldAndTakesTheEdits,
                            AMapThatCouldNotBeCopiedIsSavedFromTheTreeAndSaysWhatItLost,
                            BndocConvertOfAMapThatCouldNotBeCopiedSaysWhatItLost, BndocConvertOfAMapKeepsIt,
                            RealMapsKeepWhatTheyHeldWhenSaved, ARenameBesideA60MiBLinkSavesWithinTheBudget,
                            ATornMapSaysWhereTheCopyOfItIs, AnUneditedTopicWithAttachmentsIsWrittenBackAsItWas,
                            BndocConvertIntoABareDocumentNamesTheAttachmentsItLeavesOut);

} // namespace bn::test
