// Pictures in a topic's notes: the notes' RTF carries each picture of the map (PNG and JPEG with
// their own bytes); notes put back unchanged leave the map as it was; edited notes keep their
// pictures with the same bytes and entries, a picture taken out goes with its entry, and one put in
// gets an entry of its own; a picture the archive lacks leaves the map whole and stays named; a
// picture named by anything but the map's own entries is left out and nothing outside is read.
#include "NotePictureFixtures.h"

#include "platform/com/Bstr.h"
#include "standins/mindmanager/MapNotes.h"
#include "standins/mindmanager/MetafilePicture.h"
#include "standins/mindmanager/MmapFile.h"
#include "support/QtApp.h"
#include "support/TempEnv.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <fstream>
#include <tuple>

using namespace bn::standins::mm;
using namespace bn::standins::mm::testing;

namespace
{

// Records `crc` as the CRC-32 of `entry` of the archive at `path`, in its local and central headers.
void recordCrc(const std::string& path, const std::string& entry, uint32_t crc)
{
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const auto word = [&](size_t at) { return size_t(uint8_t(bytes[at])) | size_t(uint8_t(bytes[at + 1])) << 8; };
    for (const auto& [signature, lengthAt, nameAt, crcAt] :
         {std::tuple{"PK\3\4", 26, 30, 14}, std::tuple{"PK\1\2", 28, 46, 16}})
        for (size_t at = bytes.find(signature); at != std::string::npos; at = bytes.find(signature, at + 1))
            if (at + nameAt + entry.size() <= bytes.size() && word(at + lengthAt) == entry.size() &&
                bytes.compare(at + nameAt, entry.size(), entry) == 0)
                for (int i = 0; i < 4; ++i)
                    bytes[at + crcAt + i] = char((crc >> (8 * i)) & 0xFF);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The application comes before the pictures made as members.
class NotePictures : public ::testing::Test, bn::test::QtAppFirst
{
  protected:
    std::string Write(const std::string& name, const std::vector<ZipItem>& archive)
    {
        const std::string path = dir + "/" + name;
        EXPECT_TRUE(writeZip(path, archive));
        return path;
    }
    static void Read(const std::string& path, MapDocument& map)
    {
        std::string error;
        ASSERT_TRUE(readMmap(path, map, error)) << error;
    }
    static void Save(const MapDocument& map, const std::string& path)
    {
        std::string error;
        ASSERT_TRUE(writeMmap(path, map, error)) << error;
    }
    static MapTopic& Shot(MapDocument& map) { return *map.find(guid(2)); }
    static size_t Count(const std::string& text, const std::string& part)
    {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }

    const std::string dir = bn::test::makeTempDir("notepictures");
    const std::string png = pictureFile("PNG", 12, 8, Qt::red);
    const std::string jpeg = pictureFile("JPEG", 10, 6, Qt::blue);
    const std::string gif = gifFile();
};

TEST_F(NotePictures, TheRtfCarriesEachPictureAndNotesPutBackUnchangedChangeNothing)
{
    const std::string path = Write("album.mmap", notePicturesArchive({png, jpeg, gif}));
    MapDocument map;
    Read(path, map);
    ASSERT_TRUE(map.incomplete.empty()) << map.incomplete;
    const std::u16string rtf = notesRtfOf(Shot(map));
    const std::string ascii(rtf.begin(), rtf.end());
    EXPECT_NE(ascii.find("\\pict\\pngblip"), std::string::npos) << ascii;
    EXPECT_NE(ascii.find("\\pict\\jpegblip"), std::string::npos) << ascii;
    const std::vector<std::string> carried = rtfPictures(rtf);
    ASSERT_EQ(3u, carried.size());
    EXPECT_EQ(png, carried[0]) << "a PNG travels with its own bytes";
    EXPECT_EQ(jpeg, carried[1]) << "a JPEG travels with its own bytes";
    EXPECT_TRUE(carried[2].starts_with("\x89PNG")) << "a GIF travels as the PNG the editor writes";
    EXPECT_EQ(u"See these:", notesTextOf(Shot(map)));

    EXPECT_FALSE(setNotesRtf(Shot(map), rtf));
    const std::string saved = dir + "/saved.mmap";
    Save(map, saved);
    EXPECT_EQ(archiveEntry(path, "Document.xml"), archiveEntry(saved, "Document.xml"));
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(archiveEntry(path, notePictureEntry(i)), archiveEntry(saved, notePictureEntry(i))) << i;
}

TEST_F(NotePictures, EditedNotesKeepTheirPicturesAndLoseOnlyTheOnesTakenOut)
{
    MapDocument map;
    Read(Write("album.mmap", notePicturesArchive({png, jpeg, gif})), map);
    ASSERT_TRUE(setNotesRtf(Shot(map), editedRtf(notesRtfOf(Shot(map)), u" and more")));
    const std::string edited = dir + "/edited.mmap";
    Save(map, edited);

    // The XHTML shows each picture under its name; ap:NotesData ties each name to its old entry,
    // which holds the same bytes, the GIF's too.
    const std::string xml = archiveEntry(edited, "Document.xml").value_or("");
    const std::vector<std::string> files = {png, jpeg, gif};
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string uri = "mmnotes://" + std::to_string(i) + ".png";
        EXPECT_EQ(1u, Count(xml, "<img src=\"" + uri + "\"/>")) << uri << "\n" << xml;
        EXPECT_EQ(1u, Count(xml, "ImageUri=\"" + uri + "\"><cor:Uri xsi:nil=\"false\">mmarch://" +
                                     notePictureEntry(i) + "</cor:Uri></ap:NotesData>"))
            << uri << "\n" << xml;
        EXPECT_EQ(files[i], archiveEntry(edited, notePictureEntry(i))) << i;
    }
    MapDocument again;
    Read(edited, again);
    EXPECT_EQ(u"See these: and more", notesTextOf(Shot(again)));
    const std::vector<std::string> carried = rtfPictures(notesRtfOf(Shot(again)));
    ASSERT_EQ(3u, carried.size());
    EXPECT_EQ(png, carried[0]);
    EXPECT_EQ(jpeg, carried[1]);

    // The JPEG taken out, a new PNG put in: the JPEG's name, element and entry go; the new picture
    // takes the free name and an entry of its own.
    const std::string added = pictureFile("PNG", 5, 5, Qt::green);
    ASSERT_TRUE(setNotesRtf(Shot(again), editedRtf(notesRtfOf(Shot(again)), u"!", {1}, added)));
    const std::string changed = dir + "/changed.mmap";
    Save(again, changed);
    const std::string after = archiveEntry(changed, "Document.xml").value_or("");
    EXPECT_EQ(std::nullopt, archiveEntry(changed, notePictureEntry(1)));
    EXPECT_EQ(png, archiveEntry(changed, notePictureEntry(0)));
    EXPECT_EQ(gif, archiveEntry(changed, notePictureEntry(2)));
    EXPECT_EQ(0u, Count(after, "mmarch://" + notePictureEntry(1))) << after;
    EXPECT_EQ(3u, Count(after, "<img src=")) << after;
    EXPECT_EQ(3u, Count(after, "<ap:NotesData ")) << after;
    ASSERT_EQ(1u, Count(after, "ImageUri=\"mmnotes://1.png\"")) << after;
    const size_t uri = after.find("mmarch://", after.find("ImageUri=\"mmnotes://1.png\""));
    const std::string entry = after.substr(uri + 9, after.find('<', uri) - uri - 9);
    EXPECT_TRUE(entry.starts_with("bin/") && entry.ends_with(".bin")) << entry;
    EXPECT_EQ(added, archiveEntry(changed, entry));
    MapDocument last;
    Read(changed, last);
    EXPECT_EQ((std::vector<std::string>{png, added}), [&] {
        std::vector<std::string> files = rtfPictures(notesRtfOf(Shot(last)));
        files.erase(files.begin() + 1); // the GIF, as PNG
        return files;
    }());
}

// A map whose archive lacks a note's picture opens whole; the picture shows as a placeholder, and
// notes edited around it keep naming its entry.
TEST_F(NotePictures, APictureTheArchiveLacksStaysNamed)
{
    MapDocument map;
    Read(Write("lacking.mmap", notePicturesArchive({png, jpeg}, {0})), map);
    EXPECT_TRUE(map.incomplete.empty()) << map.incomplete;
    const std::vector<std::string> carried = rtfPictures(notesRtfOf(Shot(map)));
    ASSERT_EQ(2u, carried.size());
    EXPECT_EQ(jpeg, carried[1]);
    // The placeholder names the entry the map lacks, for clients to tell the user; the JPEG names none.
    const std::string rtf = bn::com::utf16ToUtf8(notesRtfOf(Shot(map)));
    EXPECT_EQ(1u, Count(rtf, "{\\sn missingEntry}{\\sv " + notePictureEntry(0) + "}")) << rtf;
    EXPECT_EQ(1u, Count(rtf, "missingEntry"));

    ASSERT_TRUE(setNotesRtf(Shot(map), editedRtf(notesRtfOf(Shot(map)), u" and more")));
    const std::string saved = dir + "/saved.mmap";
    Save(map, saved);
    const std::string xml = archiveEntry(saved, "Document.xml").value_or("");
    EXPECT_EQ(1u, Count(xml, "ImageUri=\"mmnotes://0.png\"><cor:Uri xsi:nil=\"false\">mmarch://" +
                                 notePictureEntry(0) + "<"))
        << xml;
    EXPECT_EQ(jpeg, archiveEntry(saved, notePictureEntry(1)));
}

TEST_F(NotePictures, PicturesFromOutsideTheMapAreLeftOutAndTheTextKept)
{
    // /dev/zero never ends; the user's own picture must not travel into the notes.
    const std::string outside = dir + "/outside.png";
    std::ofstream(outside, std::ios::binary) << pictureFile("PNG", 7, 5, Qt::green);
    const std::string names[] = {"/dev/zero", outside, "file://" + outside, "outside.png", "https://example.invalid/a.png"};
    std::string more;
    for (const std::string& name : names)
        more += "<p>x<img src=\"" + name + "\"/></p><p style=\"background-image:url(" + name + ")\">y</p>";
    more += "<link rel=\"stylesheet\" href=\"" + outside + "\"/><p>After all</p>";
    MapDocument map;
    Read(Write("outside.mmap", notePicturesArchive({png}, {}, more)), map);
    const std::u16string rtf = notesRtfOf(Shot(map));
    EXPECT_EQ(std::vector<std::string>{png}, rtfPictures(rtf)) << "only the map's own picture";
    const std::u16string text = notesTextOf(Shot(map));
    EXPECT_NE(std::u16string::npos, text.find(u"See these:"));
    EXPECT_NE(std::u16string::npos, text.find(u"After all"));

    ASSERT_TRUE(setNotesRtf(Shot(map), editedRtf(rtf, u" and more")));
    const std::string saved = dir + "/saved.mmap";
    Save(map, saved);
    EXPECT_EQ(png, archiveEntry(saved, notePictureEntry(0)));
    EXPECT_EQ(1u, Count(archiveEntry(saved, "Document.xml").value_or(""), "<ap:NotesData "));
}

// A picture whose entry is damaged (one bit flipped) cannot be drawn, but its bytes travel in the
// notes' RTF as they are, through a client that writes the RTF again, and back into a new map.
TEST_F(NotePictures, ADamagedPictureKeepsItsBytes)
{
    std::string damaged = png;
    damaged[damaged.find("IDAT") + 6] ^= 0x10;
    ASSERT_TRUE(QImage::fromData(QByteArray::fromStdString(damaged)).isNull()) << "Qt cannot draw it";
    MapDocument map;
    Read(Write("damaged.mmap", notePicturesArchive({damaged, jpeg})), map);
    const std::u16string rtf = notesRtfOf(Shot(map));
    const std::u16string client = editedRtf(rtf, u" and more");
    EXPECT_NE(std::u16string::npos, client.find(QString::fromLatin1(QByteArray::fromStdString(damaged).toHex()).toStdU16String()))
        << "the client's RTF carries the bytes";

    MapDocument fresh;
    Read(Write("fresh.mmap", notePicturesArchive({})), fresh);
    ASSERT_TRUE(setNotesRtf(Shot(fresh), client));
    const std::string saved = dir + "/fresh-saved.mmap";
    Save(fresh, saved);
    const std::string xml = archiveEntry(saved, "Document.xml").value_or("");
    std::vector<std::string> entries;
    for (size_t at = xml.find("mmarch://"); at != std::string::npos; at = xml.find("mmarch://", at + 1))
        entries.push_back(xml.substr(at + 9, xml.find('<', at) - at - 9));
    ASSERT_EQ(2u, entries.size()) << xml;
    EXPECT_EQ(damaged, archiveEntry(saved, entries[0]));
    EXPECT_EQ(jpeg, archiveEntry(saved, entries[1]));
}

// A picture whose stored bytes fail their check (one bit flipped) is kept as read, not replaced: the
// notes hold those bytes, and a save, with the notes edited or not, writes them back whole.
TEST_F(NotePictures, APictureFailingItsCheckIsKeptAsRead)
{
    std::string flipped = png;
    flipped[flipped.size() / 2] ^= 0x10;
    const std::string path = Write("flipped.mmap", notePicturesArchive({flipped, jpeg}));
    recordCrc(path, notePictureEntry(0), uint32_t(crc32(0, reinterpret_cast<const Bytef*>(png.data()), uInt(png.size()))));
    ASSERT_EQ(std::nullopt, archiveEntry(path, notePictureEntry(0))) << "the entry fails its check";
    for (const bool edit : {false, true}) {
        SCOPED_TRACE(edit ? "edited" : "unedited");
        MapDocument map;
        Read(path, map);
        ASSERT_EQ(2u, Shot(map).notePictures.size());
        const MapAttachment& read = Shot(map).notePictures[0].file;
        EXPECT_FALSE(read.missing);
        EXPECT_EQ(std::vector<uint8_t>(flipped.begin(), flipped.end()), *read.bytes.whole());
        if (edit) {
            ASSERT_TRUE(setNotesRtf(Shot(map), editedRtf(notesRtfOf(Shot(map)), u" and more")));
        }
        const std::string saved = dir + "/flipped-saved.mmap";
        Save(map, saved);
        EXPECT_EQ(flipped, archiveEntry(saved, notePictureEntry(0)));
        EXPECT_EQ(jpeg, archiveEntry(saved, notePictureEntry(1)));
    }
}

// Metafiles, which Qt cannot draw, show as placeholders, but the notes' RTF carries their bytes as a
// rich-text editor does (\wmetafile8, \emfblip): the notes of another topic set from that RTF, as
// written again by the editor after an edit, hold the same files, placeable header and all.
TEST_F(NotePictures, MetafilesTravelInTheRtfWithTheirOwnBytes)
{
    const std::vector<std::string> files = {wmfFile(true), wmfFile(false, 7), emfFile(), png};
    MapDocument map;
    Read(Write("metafiles.mmap", notePicturesArchive(files)), map);
    const std::u16string rtf = notesRtfOf(Shot(map));
    const std::string ascii(rtf.begin(), rtf.end());
    EXPECT_EQ(2u, Count(ascii, "\\pict\\wmetafile8")) << ascii;
    EXPECT_EQ(1u, Count(ascii, "\\pict\\emfblip")) << ascii;

    for (const std::u16string& given : {rtf, editedRtf(rtf, u" typed")}) {
        MapDocument other;
        Read(Write("other.mmap", notePicturesArchive({})), other);
        ASSERT_TRUE(setNotesRtf(Shot(other), given));
        ASSERT_EQ(files.size(), Shot(other).notePictures.size());
        for (size_t i = 0; i < files.size(); ++i)
            EXPECT_EQ(std::vector<uint8_t>(files[i].begin(), files[i].end()), *Shot(other).notePictures[i].file.bytes.whole())
                << i;
    }
}

// A metafile in the program's notes keeps the size it is shown at through the map: the XHTML gives
// it on the <img>, as it does for a PNG or JPEG shown at a size of its own, and the notes' RTF read
// from the map carries it again.
TEST_F(NotePictures, AMetafileKeepsItsSizeThroughTheMap)
{
    const QByteArray wmf = QByteArray::fromStdString(wmfFile(true)), emf = QByteArray::fromStdString(emfFile());
    const QByteArray rtf = "{\\rtf1\\ansi small " + *metafilePictGroup(wmf, QSize(40, 40)) + " wide " +
                           *metafilePictGroup(emf, QSize(120, 30)) + "\\par}";
    MapDocument map;
    Read(Write("sizes.mmap", notePicturesArchive({})), map);
    ASSERT_TRUE(setNotesRtf(Shot(map), std::u16string(rtf.begin(), rtf.end())));
    const std::string saved = dir + "/sizes-saved.mmap";
    Save(map, saved);
    const std::string xml = archiveEntry(saved, "Document.xml").value_or("");
    EXPECT_EQ(1u, Count(xml, "width=\"40\" height=\"40\"/>")) << xml;
    EXPECT_EQ(1u, Count(xml, "width=\"120\" height=\"30\"/>")) << xml;

    MapDocument again;
    Read(saved, again);
    const std::u16string back = notesRtfOf(Shot(again));
    const std::string ascii(back.begin(), back.end());
    EXPECT_EQ(1u, Count(ascii, "\\pict\\wmetafile8\\picw1040\\pich1040\\picwgoal600\\pichgoal600")) << ascii;
    EXPECT_EQ(1u, Count(ascii, "\\pict\\emfblip\\picw3120\\pich780\\picwgoal1800\\pichgoal450")) << ascii;
    ASSERT_EQ(2u, Shot(again).notePictures.size());
    for (size_t i = 0; i < 2; ++i) {
        const auto bytes = Shot(again).notePictures[i].file.bytes.whole();
        EXPECT_EQ((i == 0 ? wmf : emf).toStdString(), std::string(bytes->begin(), bytes->end())) << i;
    }
}

// A metafile in a note keeps the PNG MindManager stores beside it (ap:AlternateImages) through an
// edit of the notes; when the metafile is taken out, its PNG goes with it, entry and all.
TEST_F(NotePictures, AMetafileKeepsItsPngAlternateThroughAnEdit)
{
    const std::string alternate = "<ap:AlternateImages ImageType=\"urn:mindjet:PngImage\" Dirty=\"0000000000000001\" "
                                  "CustomImageType=\"\"><cor:Uri xsi:nil=\"false\">mmarch://bin/ALT.bin</cor:Uri>"
                                  "</ap:AlternateImages>";
    std::vector<ZipItem> archive = notePicturesArchive({wmfFile(true), jpeg});
    std::string& xml = archive[0].bytes;
    xml.insert(xml.find("</ap:NotesData>"), alternate);
    archive.push_back({"bin/ALT.bin", png, "mmarch://bin/ALT.bin"});
    MapDocument map;
    Read(Write("alternate.mmap", archive), map);
    ASSERT_TRUE(setNotesRtf(Shot(map), editedRtf(notesRtfOf(Shot(map)), u" and more")));
    const std::string edited = dir + "/edited.mmap";
    Save(map, edited);
    const std::string after = archiveEntry(edited, "Document.xml").value_or("");
    EXPECT_EQ(1u, Count(after, notePictureEntry(0) + "</cor:Uri>" + alternate + "</ap:NotesData>")) << after;
    EXPECT_EQ(png, archiveEntry(edited, "bin/ALT.bin"));

    MapDocument again;
    Read(edited, again);
    ASSERT_TRUE(setNotesRtf(Shot(again), editedRtf(notesRtfOf(Shot(again)), u"!", {0})));
    const std::string without = dir + "/without.mmap";
    Save(again, without);
    const std::string last = archiveEntry(without, "Document.xml").value_or("");
    EXPECT_EQ(0u, Count(last, "AlternateImages")) << last;
    EXPECT_EQ(std::nullopt, archiveEntry(without, "bin/ALT.bin"));
    EXPECT_EQ(jpeg, archiveEntry(without, notePictureEntry(1)));
}

// A metafile's group read back gives its bytes only when it holds a whole metafile of its kind.
TEST(MetafilePicture, AGroupGivesBackOnlyAWholeMetafile)
{
    const QByteArray wmf = QByteArray::fromStdString(wmfFile(true));
    const auto group = metafilePictGroup(wmf, QSize(64, 48));
    ASSERT_TRUE(group);
    EXPECT_EQ(wmf, metafileOfPictGroup(*group));
    EXPECT_EQ(std::nullopt, metafilePictGroup(QByteArray::fromStdString(pictureFile("PNG", 2, 2, Qt::red)), {}));
    const QByteArray body = QByteArray::fromStdString(wmfFile(false, 1)).toHex();
    struct Case {
        const char* name;
        QByteArray group;
        bool whole;
    };
    for (const Case& c : {
             Case{"raw bytes after \\bin", "{\\pict\\wmetafile8\\bin" +
                                                QByteArray::number(QByteArray::fromHex(body).size()) + " " +
                                                QByteArray::fromHex(body) + "}",
                  true},
             Case{"hex of odd length", "{\\pict\\wmetafile8 " + body + "0}", false},
             Case{"a picture of another kind", "{\\pict\\pngblip " + body + "}", false},
             Case{"text among the digits", "{\\pict\\wmetafile8 " + body + " xyz}", false},
             Case{"no metafile header", "{\\pict\\wmetafile8 00112233445566778899aabbccddeeff0011}", false},
             Case{"a header of the wrong size", "{\\pict\\wmetafile8{\\*\\wmfplaceable 0011}" + body + "}", false},
             Case{"an empty group", "", false},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.whole, metafileOfPictGroup(c.group).has_value());
    }
}

} // namespace
