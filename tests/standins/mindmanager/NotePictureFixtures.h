// Pictures in notes as MindManager keeps them in a map file, and as the notes' RTF carries them: the
// picture files (PNG, JPEG, GIF) made here, a small map whose topic shows them in its notes, and the
// pictures a note's RTF or a saved map holds.
#pragma once
#include "MapFixtures.h"

#include "platform/richtext/RtfPicture.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfText.h"
#include "platform/richtext/RtfWriter.h"
#include "platform/zip/ZipReader.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace bn::standins::mm::testing
{

// A picture file of `width` x `height` in `format` ("PNG", "JPEG"), filled with `color`.
inline std::string pictureFile(const char* format, int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

// A GIF of one white pixel: Qt reads GIF but does not write it.
inline std::string gifFile()
{
    static const unsigned char gif[] = {'G',  'I',  'F',  '8',  '9',  'a',  1,    0,    1,    0,    0x80, 0,
                                        0,    0xFF, 0xFF, 0xFF, 0,    0,    0,    ',',  0,    0,    0,    0,
                                        1,    0,    1,    0,    0,    2,    2,    'D',  1,    0,    ';'};
    return std::string(reinterpret_cast<const char*>(gif), sizeof gif);
}

// A Windows metafile of `records` records (each setting the map mode to its number), with the
// placeable header in front when `placeable`: Qt draws none.
inline std::string wmfFile(bool placeable, int records = 40)
{
    std::string out;
    const auto word = [&out](unsigned value) { out += char(value & 0xFF), out += char((value >> 8) & 0xFF); };
    if (placeable) {
        const unsigned header[10] = {0xCDD7, 0x9AC6, 0, 0, 0, 300, 200, 1440, 0, 0};
        unsigned sum = 0;
        for (unsigned w : header) word(w), sum ^= w;
        word(sum);
    }
    const unsigned size = 9 + unsigned(records) * 4 + 3; // in words
    for (unsigned w : {1u, 9u, 0x300u, size & 0xFFFF, size >> 16, 0u, 4u, 0u, 0u})
        word(w);
    for (int i = 0; i < records; ++i)
        for (unsigned w : {4u, 0u, 0x103u, unsigned(i)})
            word(w);
    for (unsigned w : {3u, 0u, 0u})
        word(w);
    return out;
}

// An enhanced metafile of its header and end records.
inline std::string emfFile()
{
    std::string out;
    const auto dword = [&out](unsigned value) {
        for (int i = 0; i < 4; ++i) out += char((value >> (8 * i)) & 0xFF);
    };
    const unsigned header[22] = {1, 88, 0, 0, 99, 49, 0, 0, 2645, 1323, 0x464D4520, 0x10000, 108, 2, 0, 0, 0, 0,
                                 1920, 1080, 508, 285};
    for (unsigned d : header) dword(d);
    for (unsigned d : {14u, 20u, 0u, 16u, 20u}) dword(d);
    return out;
}

inline std::string notePictureEntry(size_t index) { return "bin/NOTE" + std::to_string(index) + ".bin"; }

// A map whose central topic "Album" (id 1) has the subtopic "Shot" (id 2), whose notes read "See
// these:" and then show each of `pictures` in a paragraph of its own, as MindManager writes them: an
// <img> naming mmnotes://N.png in the XHTML and an ap:NotesData tying that name to the entry
// bin/NOTE<N>.bin that holds the picture's bytes. `lacking`: entries the archive leaves out;
// `moreHtml`: XHTML after the pictures.
inline std::vector<ZipItem> notePicturesArchive(const std::vector<std::string>& pictures,
                                                const std::vector<size_t>& lacking = {},
                                                const std::string& moreHtml = {})
{
    const std::string d = " Dirty=\"0000000000000001\"";
    std::string html = "<p>See these:</p>", data;
    for (size_t i = 0; i < pictures.size(); ++i) {
        const std::string uri = "mmnotes://" + std::to_string(i) + ".png";
        html += "<p><img src=\"" + uri + "\"/></p>";
        data += "<ap:NotesData Index=\"" + std::to_string(i) + "\"" + d + " ImageUri=\"" + uri +
                "\"><cor:Uri xsi:nil=\"false\">mmarch://" + notePictureEntry(i) + "</cor:Uri></ap:NotesData>";
    }
    html += moreHtml;
    const std::string notes = "<ap:NotesGroup><ap:NotesXhtmlData" + d +
                              " PreviewPlainText=\"See these:\"><html xmlns=\"http://www.w3.org/1999/xhtml\">" + html +
                              "</html></ap:NotesXhtmlData>" + data + "</ap:NotesGroup>";
    std::vector<ZipItem> items = {{"Document.xml", notesMapXml("Album", {{"Shot", notes}})}};
    for (size_t i = 0; i < pictures.size(); ++i)
        if (std::find(lacking.begin(), lacking.end(), i) == lacking.end())
            items.push_back({notePictureEntry(i), pictures[i], "mmarch://" + notePictureEntry(i)});
    return items;
}

// The file bytes of each picture of the rich text `rtf`, in order, as the rich-text editor reads it.
inline std::vector<std::string> rtfPictures(const std::u16string& rtf)
{
    QTextDocument document;
    const QString text = QString::fromUtf16(rtf.data(), qsizetype(rtf.size()));
    if (!bn::richtext::readRtf(bn::richtext::rtfBytes(text), document)) return {};
    std::vector<std::string> pictures;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (const QTextFragment f = it.fragment(); f.isValid() && f.charFormat().isImageFormat())
                pictures.push_back(
                    bn::richtext::pictureFileBytes(document, f.charFormat().toImageFormat()).toStdString());
    return pictures;
}

// `rtf` as the rich-text editor writes it after the user typed `typed` at the end of its first
// paragraph, deleted the pictures at `removed` (their positions among the pictures, from 0) and put
// the picture file `added` (when not empty) at the end.
inline std::u16string editedRtf(const std::u16string& rtf, const std::u16string& typed,
                                std::vector<size_t> removed = {}, const std::string& added = {})
{
    QTextDocument document;
    bn::richtext::readRtf(bn::richtext::rtfBytes(QString::fromUtf16(rtf.data(), qsizetype(rtf.size()))), document);
    std::vector<int> pictures;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (const QTextFragment f = it.fragment(); f.isValid() && f.charFormat().isImageFormat())
                for (int i = 0; i < f.length(); ++i)
                    pictures.push_back(f.position() + i);
    std::sort(removed.begin(), removed.end());
    for (auto it = removed.rbegin(); it != removed.rend(); ++it) {
        QTextCursor cursor(&document);
        cursor.setPosition(pictures.at(*it));
        cursor.deleteChar();
    }
    QTextCursor cursor(document.begin());
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText(QString::fromUtf16(typed.data(), qsizetype(typed.size())));
    if (!added.empty()) {
        cursor.movePosition(QTextCursor::End);
        cursor.insertImage(bn::richtext::pictureFormat(document, QByteArray::fromStdString(added)));
    }
    const QByteArray out = bn::richtext::writeRtf(document);
    return std::u16string(out.begin(), out.end());
}

// The bytes of the entry `name` of the zip archive at `path`; nullopt when it has none.
inline std::optional<std::string> archiveEntry(const std::string& path, const std::string& name)
{
    bn::zip::ZipReader zip;
    std::vector<char> bytes;
    if (zip.open(path) != bn::zip::Error::None || zip.extract(name, 1 << 26, bytes) != bn::zip::Error::None)
        return std::nullopt;
    return std::string(bytes.begin(), bytes.end());
}

} // namespace bn::standins::mm::testing
