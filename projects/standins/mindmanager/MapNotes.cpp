#include "standins/mindmanager/MapNotes.h"

#include "platform/com/Bstr.h"
#include "platform/richtext/RtfPicture.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfText.h"
#include "platform/richtext/RtfWriter.h"
#include "standins/mindmanager/KeptValue.h"
#include "standins/mindmanager/MapValues.h"
#include "standins/mindmanager/MetafilePicture.h"
#include "standins/mindmanager/NotesXhtmlReader.h"
#include "standins/mindmanager/NotesXhtmlWriter.h"
#include "standins/mindmanager/TopicXml.h"

#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace bn::standins::mm
{

namespace
{

constexpr size_t kPreviewLength = 1000;
// A picture the map lacks, or one Qt cannot draw, shows as a placeholder of this size.
constexpr QSize kPlaceholderSize(64, 48);
constexpr char16_t kObjectReplacement = u'\xFFFC'; // a picture's place in a QTextDocument's text

// The text as a QString that reads it where it is, for as long as it stays as it is: a long note is
// not copied to be read.
QString qview(std::u16string_view text)
{
    return QString::fromRawData(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}
std::u16string utext(const QString& text)
{
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
}

bool isBlock(std::string_view name)
{
    for (const char* block : {"p", "div", "li", "tr", "h1", "h2", "h3", "h4", "h5", "h6", "pre", "blockquote", "table"})
        if (name == block) return true;
    return false;
}

void collectText(const pugi::xml_node& node, std::string& out)
{
    // Iterative: a hostile note may nest deep.
    std::vector<std::pair<pugi::xml_node, bool>> pending{{node, false}};
    while (!pending.empty()) {
        auto [n, closing] = pending.back();
        pending.pop_back();
        const std::string_view name = localName(n.name());
        if (closing) {
            if (isBlock(name) && !out.empty() && out.back() != '\n') out += '\n';
            continue;
        }
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
            out += n.value();
            continue;
        }
        if (n.type() != pugi::node_element && n.type() != pugi::node_document) continue;
        if (name == "br") {
            out += '\n';
            continue;
        }
        // Blanks the program wrote as marked no-break spaces are the blanks they stand for.
        if (const auto blanks = markedBlanks(n.attribute("class").value(), n.text().get())) {
            out += *blanks;
            continue;
        }
        if (isBlock(name) && !out.empty() && out.back() != '\n') out += '\n';
        pending.emplace_back(n, true);
        std::vector<pugi::xml_node> kids;
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
            kids.push_back(c);
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            pending.emplace_back(*it, false);
    }
}

bool isJpeg(const QByteArray& bytes) { return bytes.startsWith("\xFF\xD8"); }

// The group a picture Qt cannot draw (a damaged one, say) travels in: its own bytes, in hex, as
// the picture kind its name says, shown at `shown` pixels, so that the notes' RTF keeps them as they are.
QByteArray rawPictGroup(const QByteArray& bytes, QSize shown)
{
    const QByteArray twips = QByteArray::number(shown.width() * 15) + "\\pichgoal" +
                             QByteArray::number(shown.height() * 15);
    return QByteArray("{\\pict") + (isJpeg(bytes) ? "\\jpegblip" : "\\pngblip") + "\\picwgoal" + twips + " " +
           bytes.toHex() + "}";
}

// The group a picture the map file lacks travels in: the placeholder it shows as (`placeholder`, PNG
// bytes), with the entry the map names for it as the picture property "missingEntry", so that a client
// reading the notes can tell the user which picture is missing.
QByteArray missingPictGroup(const QByteArray& placeholder, QSize shown, const std::string& entry)
{
    QByteArray value;
    for (const char c : entry) {
        if (c == '\\' || c == '{' || c == '}') value += '\\';
        if (uchar(c) < 0x20 || uchar(c) >= 0x80) value += "\\'" + QByteArray(1, c).toHex();
        else value += c;
    }
    QByteArray group = rawPictGroup(placeholder, shown);
    group.insert(int(std::strlen("{\\pict")), "{\\*\\picprop{\\sp{\\sn missingEntry}{\\sv " + value + "}}}");
    return group;
}

// The bytes a picture kept as its group carries, when that is a PNG or JPEG group: its hex data
// (or \bin data) at the group's own level. Empty for other kinds, which go as what was drawn.
QByteArray rawPictBytes(const QByteArray& group)
{
    if (!group.contains("\\pngblip") && !group.contains("\\jpegblip")) return {};
    QByteArray hex;
    int depth = 0;
    for (qsizetype i = 0; i < group.size(); ++i) {
        const char c = group[i];
        if (c == '{' || c == '}') {
            depth += c == '{' ? 1 : -1;
        } else if (c == '\\') {
            qsizetype end = i + 1;
            while (end < group.size() && std::isalpha(uchar(group[end]))) ++end;
            const QByteArray word = group.mid(i + 1, end - i - 1);
            qsizetype digits = end;
            while (digits < group.size() && (std::isdigit(uchar(group[digits])) || group[digits] == '-')) ++digits;
            const long long count = group.mid(end, digits - end).toLongLong();
            i = digits < group.size() && group[digits] == ' ' ? digits : digits - 1;
            if (word == "bin" && depth == 1 && count > 0 && count <= group.size() - i - 1) {
                if (hex.size() % 2) hex.chop(1);
                hex += group.mid(i + 1, count).toHex();
                i += count;
            }
        } else if (depth == 1 && std::isxdigit(uchar(c))) {
            hex += c;
        }
    }
    return QByteArray::fromHex(hex);
}

// The picture's image format in `document`: its file's, or a placeholder for bytes the map lacks or
// Qt cannot draw, of the size the notes show it at (`shown`, when they give one); bytes it cannot
// draw still travel in the notes' RTF, at that size.
QTextImageFormat pictureFormatOf(QTextDocument& document, const NotePicture& picture, QSize shown = kPlaceholderSize)
{
    QTextImageFormat format;
    const auto bytes = picture.file.bytes.whole();
    const QByteArray file = picture.file.missing
                                ? QByteArray()
                                : QByteArray(reinterpret_cast<const char*>(bytes->data()), qsizetype(bytes->size()));
    if (!file.isEmpty()) format = richtext::pictureFormat(document, file);
    if (format.name().isEmpty()) {
        const QSize size = shown.isEmpty() ? kPlaceholderSize : shown;
        format = QTextImageFormat();
        format.setName(richtext::addPictureResource(document, richtext::placeholderImage(size)));
        format.setWidth(size.width());
        format.setHeight(size.height());
        // A metafile goes into the RTF with its own bytes, as a rich-text editor carries it; other
        // bytes Qt cannot draw (a damaged PNG or JPEG) go as a picture group of their own.
        if (!file.isEmpty()) {
            const auto metafile = metafilePictGroup(file, size);
            format.setProperty(richtext::RawPictGroupProperty, metafile ? *metafile : rawPictGroup(file, size));
        } else if (picture.file.missing) {
            format.setProperty(richtext::RawPictGroupProperty,
                               missingPictGroup(richtext::pictureFileBytes(document, format), size, picture.file.entry));
        }
    }
    return format;
}

// The file bytes a picture of the notes' RTF stands for: a metafile's own, a damaged PNG's or JPEG's
// kept as its group, else what the reader drew.
QByteArray notePictureBytes(const QTextDocument& document, const QTextImageFormat& format)
{
    const QByteArray group = format.property(richtext::RawPictGroupProperty).toByteArray();
    if (const auto metafile = metafileOfPictGroup(group)) return *metafile;
    const QByteArray raw = rawPictBytes(group);
    return raw.isEmpty() ? richtext::pictureFileBytes(document, format) : raw;
}

// The bytes the notes' RTF carries for the picture.
QByteArray rtfPictureBytes(const NotePicture& picture)
{
    QTextDocument document;
    return notePictureBytes(document, pictureFormatOf(document, picture));
}

// The pictures of the notes' RTF, each the picture of `old` it shows when there is one (the same
// bytes the RTF carried for it), else a new one with a new entry; named as the XHTML will name them.
std::vector<NotePicture> picturesOf(std::u16string_view rtf, std::vector<NotePicture> old)
{
    if (rtf.find(u"\\pict") == std::u16string_view::npos) return {};
    QTextDocument document;
    if (!richtext::readRtf(richtext::rtfBytes(qview(rtf)), document)) return {};
    // Each character of an image fragment is one picture of that format; a metafile goes with its own
    // bytes, any other picture Qt cannot draw as what the reader drew of it.
    std::vector<QByteArray> shown;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid() || !f.charFormat().isImageFormat()) continue;
            const QByteArray bytes = notePictureBytes(document, f.charFormat().toImageFormat());
            if (!bytes.isEmpty()) shown.insert(shown.end(), size_t(f.length()), bytes);
        }

    // The old pictures by their own bytes (PNG and JPEG travel as they are) and, once one is not
    // found so, by the bytes the RTF carried for them; the same bytes twice are taken in order.
    using Index = std::unordered_map<std::string_view, std::deque<size_t>>;
    const auto view = [](const QByteArray& b) { return std::string_view(b.constData(), size_t(b.size())); };
    Index byOwn, byCarried;
    std::vector<std::shared_ptr<const std::vector<uint8_t>>> own; // what byOwn's keys look at
    for (size_t i = 0; i < old.size(); ++i)
        if (!old[i].file.missing) {
            const auto& b = own.emplace_back(old[i].file.bytes.whole());
            byOwn[std::string_view(reinterpret_cast<const char*>(b->data()), b->size())].push_back(i);
        }
    std::vector<QByteArray> carried;
    std::vector<bool> taken(old.size(), false);
    const auto take = [&](Index& index, std::string_view bytes) -> std::optional<size_t> {
        const auto it = index.find(bytes);
        if (it == index.end()) return std::nullopt;
        std::deque<size_t>& queue = it->second;
        while (!queue.empty() && taken[queue.front()])
            queue.pop_front();
        if (queue.empty()) return std::nullopt;
        const size_t i = queue.front();
        queue.pop_front();
        taken[i] = true;
        return i;
    };
    std::vector<NotePicture> pictures;
    for (const QByteArray& bytes : shown) {
        std::optional<size_t> found = take(byOwn, view(bytes));
        if (!found && carried.empty() && !old.empty()) {
            carried.reserve(old.size());
            for (size_t i = 0; i < old.size(); ++i) // a taken picture has gone into `pictures`
                if (const QByteArray& b = carried.emplace_back(taken[i] ? QByteArray() : rtfPictureBytes(old[i]));
                    !taken[i])
                    byCarried[view(b)].push_back(i);
        }
        if (!found) found = take(byCarried, view(bytes));
        if (found) {
            pictures.push_back(std::move(old[*found]));
            continue;
        }
        NotePicture added;
        added.file.bytes = AttachmentBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        added.file.entry = newAttachmentEntry();
        pictures.push_back(std::move(added));
    }
    // A picture keeps its name unless one before it has it; the others take the lowest free numbers.
    std::set<std::string> names;
    for (NotePicture& p : pictures)
        if (!p.uri.empty() && !names.insert(p.uri).second) p.uri.clear();
    int number = 0;
    for (NotePicture& p : pictures) {
        while (p.uri.empty()) {
            std::string name = "mmnotes://" + std::to_string(number++) + ".png";
            if (names.insert(name).second) p.uri = std::move(name);
        }
    }
    return pictures;
}

// The first <img> of each picture the notes name shows it, at the size the XHTML gives: each picture
// is carried once, however often a hostile note names it (`unshown` holds those not shown yet).
void showPictures(QTextDocument& document, std::unordered_map<std::string, const NotePicture*>& unshown)
{
    struct Place {
        int position;
        QTextImageFormat format;
    };
    std::vector<Place> places;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (const QTextFragment f = it.fragment(); f.isValid() && f.charFormat().isImageFormat())
                places.push_back({f.position(), f.charFormat().toImageFormat()});
    for (const Place& place : places) {
        const auto picture = unshown.find(place.format.name().toStdString());
        if (picture == unshown.end()) continue;
        // A picture Qt cannot draw goes at the size the XHTML gives too, where it gives one.
        const auto pixels = [](double given, int otherwise) {
            return given > 0 ? int(std::lround(std::clamp(given, 1.0, 4000.0))) : otherwise;
        };
        const QSize shown(pixels(place.format.width(), kPlaceholderSize.width()),
                          pixels(place.format.height(), kPlaceholderSize.height()));
        QTextImageFormat format = pictureFormatOf(document, *picture->second, shown);
        unshown.erase(picture);
        if (place.format.width() > 0) format.setWidth(place.format.width());
        if (place.format.height() > 0) format.setHeight(place.format.height());
        QTextCursor cursor(&document);
        cursor.setPosition(place.position);
        cursor.setPosition(place.position + 1, QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
    }
}

QByteArray xhtmlRtfBytes(std::string_view xhtml, const std::vector<NotePicture>& pictures,
                         size_t pieceBlocks = kNotePieceBlocks)
{
    std::unordered_map<std::string, const NotePicture*> unshown;
    for (const NotePicture& p : pictures)
        unshown.emplace(p.uri, &p);
    richtext::RtfWriter writer;
    // Long notes are read and written a piece at a time: their document is never held whole.
    const bool holdsALine = readNotesXhtmlInPieces(
        xhtml,
        [&](richtext::InsideTextDocument& document) {
            showPictures(document, unshown);
            writer.add(document);
        },
        pieceBlocks);
    return holdsALine ? writer.finish() : QByteArray();
}

// The notes' RTF, made once the document that wrote it has gone: long notes are held a time less.
std::u16string xhtmlRtf(std::string_view xhtml, const std::vector<NotePicture>& pictures)
{
    const QByteArray rtf = xhtml.empty() ? QByteArray() : xhtmlRtfBytes(xhtml, pictures);
    const auto* bytes = reinterpret_cast<const unsigned char*>(rtf.constData()); // Latin-1
    return std::u16string(bytes, bytes + rtf.size());
}

// A picture as the notes' XHTML shows it: its name, and its size when it is not the picture's own.
// A picture Qt cannot draw (a metafile) always gives its size: what is drawn here is a placeholder.
void appendPicture(std::string& out, const NotePicture& picture, const QTextImageFormat& format, const QImage& image)
{
    out += "<img src=\"";
    appendEscapedUtf8(out, picture.uri);
    out += "\"";
    const long width = std::lround(format.width()), height = std::lround(format.height());
    const bool drawn = !format.hasProperty(richtext::RawPictGroupProperty);
    if (format.width() > 0 && format.height() > 0 && (!drawn || width != image.width() || height != image.height()))
        out += " width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"";
    out += "/>";
}

// Reads notes a client set, handing their document on to `piece`: RTF through the RTF reader, read
// where the topic holds it when it holds it a byte a character, a piece of `pieceBlocks` paragraphs
// or more at a time (readRtfInPieces); plain text as it is, in one piece. False when the RTF cannot
// be read: the pieces taken are then not the notes.
bool readNotes(const NotesText& notes, const richtext::RtfPiece& piece, size_t pieceBlocks = SIZE_MAX)
{
    QTextDocument document;
    if (notes.narrow()) {
        const QByteArray bytes = QByteArray::fromRawData(notes.bytes().data(), qsizetype(notes.bytes().size()));
        if (richtext::isRtf(QByteArrayView(bytes))) return richtext::readRtfInPieces(bytes, piece, pieceBlocks);
        document.setPlainText(QString::fromLatin1(bytes));
    } else {
        const QString text = qview(notes.wide());
        if (richtext::isRtf(text)) return richtext::readRtfInPieces(richtext::rtfBytes(text), piece, pieceBlocks);
        document.setPlainText(text);
    }
    piece(document);
    return true;
}

// The preview MindManager shows of notes: their first characters, lines as "<br>", taken from the
// documents of the notes in turn (read a piece at a time: a paragraph of megabytes is not copied for it).
class NotesPreview
{
  public:
    void add(const QTextDocument& document)
    {
        for (QTextBlock block = document.begin(); block.isValid() && m_text.size() <= qsizetype(kPreviewLength);
             block = block.next()) {
            if (std::exchange(m_started, true)) m_text += QStringLiteral("<br>");
            for (int at = block.position(), end = at + block.length() - 1;
                 at < end && m_text.size() <= qsizetype(kPreviewLength); ++at)
                if (const QChar c = document.characterAt(at); c != QChar(kObjectReplacement)) m_text += c;
        }
    }
    QString text() const
    {
        QString preview = m_text;
        preview.replace(QChar(0x2028), QStringLiteral("<br>"));
        if (preview.size() > qsizetype(kPreviewLength))
            preview = preview.left(qsizetype(kPreviewLength)) + QStringLiteral("...");
        return preview;
    }

  private:
    QString m_text;
    bool m_started = false;
};

// ap:NotesXhtmlData of the notes' RTF, its pictures named as the topic's pictures are. The notes'
// text is held as few times as it can be: read where the topic holds it, a piece at a time, each
// piece's XHTML written once its document has been read and the document gone before the next.
std::string notesXhtmlXml(const MapTopic& topic, const std::string& ap, size_t pieceBlocks)
{
    std::string body;
    NotesPreview preview;
    size_t picture = 0; // the pictures of the RTF are the topic's, in order
    const auto write = [&](QTextDocument& document) {
        const auto pictures = [&](std::string& out, const QTextImageFormat& format, int count) {
            QImage image;
            if (richtext::pictureFileBytes(document, format, nullptr, &image).isEmpty()) return;
            for (int i = 0; i < count && picture < topic.notePictures.size(); ++i)
                appendPicture(out, topic.notePictures[picture++], format, image);
        };
        body += NotesXhtmlWriter(document, pictures).write();
        preview.add(document);
    };
    if (!readNotes(topic.notesRtf, write, pieceBlocks)) {
        // Notes that cannot be read are written as none, as a document they left empty.
        body.clear();
        preview = {};
        picture = 0;
        QTextDocument none;
        write(none);
    }
    std::string head = "<" + qualifiedName(ap, "NotesXhtmlData") + " PreviewPlainText=\"";
    appendEscaped(head, utext(preview.text()));
    head += "\"><html xmlns=\"" + std::string(kXhtmlNamespace) + "\">";
    body.insert(0, head);
    body += "</html></" + qualifiedName(ap, "NotesXhtmlData") + ">";
    return body;
}

// What tells notes apart for NotesXml: their length and a hash of them (the same text is always held
// the same way).
std::string notesDigest(const NotesText& rtf)
{
    const std::string_view held = rtf.narrow() ? rtf.bytes()
                                               : std::string_view(reinterpret_cast<const char*>(rtf.wide().data()),
                                                                  rtf.wide().size() * sizeof(char16_t));
    return std::to_string(rtf.size()) + (rtf.narrow() ? ":" : "w:") + KeptValue::hash(held);
}

} // namespace

std::u16string xhtmlPlainText(std::string_view xhtml)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(xhtml.data(), xhtml.size(), pugi::parse_default, pugi::encoding_utf8)) return {};
    std::string text;
    collectText(doc, text);
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return com::utf8ToUtf16(text);
}

std::u16string notesRtfOf(const MapTopic& topic)
{
    return topic.notesAsRead ? xhtmlRtf(topic.notesXhtml, topic.notePictures) : topic.notesRtf.utf16();
}

QByteArray notesRtfBytesOf(const MapTopic& topic, size_t pieceBlocks)
{
    return topic.notesXhtml.empty() ? QByteArray() : xhtmlRtfBytes(topic.notesXhtml, topic.notePictures, pieceBlocks);
}

std::u16string notesTextOf(const MapTopic& topic)
{
    if (topic.notesAsRead) return xhtmlPlainText(topic.notesXhtml);
    const NotesText& notes = topic.notesRtf;
    if (notes.narrow() ? !richtext::isRtf(QByteArrayView(notes.bytes().data(), qsizetype(notes.bytes().size())))
                       : !richtext::isRtf(qview(notes.wide())))
        return notes.utf16();
    std::u16string text;
    if (!readNotes(notes, [&](QTextDocument& document) {
            text = utext(document.toPlainText().remove(QChar(kObjectReplacement)));
        }))
        return {};
    return text;
}

bool setNotesRtf(MapTopic& topic, std::u16string_view rtf)
{
    if (topic.notesAsRead) {
        // Compared with the RTF's bytes: long notes are not widened for it.
        const QByteArray asRead = notesRtfBytesOf(topic);
        if (size_t(asRead.size()) == rtf.size() &&
            std::equal(rtf.begin(), rtf.end(), asRead.begin(), [](char16_t a, char b) { return a == static_cast<unsigned char>(b); }))
            return false;
    } else if (topic.notesRtf == rtf) {
        return false;
    }
    topic.notePictures = picturesOf(rtf, std::move(topic.notePictures));
    topic.notesAsRead = false;
    topic.notesXhtml.clear();
    topic.notesRtf = NotesText(rtf);
    return true;
}

std::string notesGroupXml(const MapTopic& topic, const std::string& ap, const std::string& cor,
                          const EntryNamer& entryOf, size_t pieceBlocks)
{
    if (topic.notesRtf.empty()) return {};
    std::vector<std::string> uris;
    for (const NotePicture& p : topic.notePictures)
        uris.push_back(p.uri);
    const std::string digest = notesDigest(topic.notesRtf);
    if (const auto& made = topic.notesXml; !made || made->rtf != digest || made->ap != ap || made->uris != uris)
        topic.notesXml = std::make_shared<const NotesXml>(NotesXml{digest, ap, std::move(uris), notesXhtmlXml(topic, ap, pieceBlocks)});
    const std::string& xhtml = topic.notesXml->xml;
    std::string out = "<" + qualifiedName(ap, "NotesGroup") + ">";
    out.reserve(out.size() + xhtml.size() + 256 * (topic.notePictures.size() + 1));
    out += xhtml;
    for (size_t i = 0; i < topic.notePictures.size(); ++i) {
        const NotePicture& p = topic.notePictures[i];
        out += "<" + qualifiedName(ap, "NotesData") + " Index=\"" + std::to_string(i) + "\" ImageUri=\"";
        appendEscapedUtf8(out, p.uri);
        out += "\"><" + qualifiedName(cor, "Uri") + " xsi:nil=\"false\">";
        appendEscapedUtf8(out, std::string(kArchiveScheme) + (entryOf ? entryOf(p.file) : p.file.entry));
        out += "</" + qualifiedName(cor, "Uri") + ">";
        for (const NotePicture::Alternate& a : p.alternates) {
            out += "<" + qualifiedName(ap, "AlternateImages");
            for (const auto& [name, value] : a.attributes) {
                out += " " + name + "=\"";
                appendEscapedUtf8(out, value);
                out += "\"";
            }
            out += "><" + qualifiedName(cor, "Uri") + " xsi:nil=\"false\">";
            appendEscapedUtf8(out, std::string(kArchiveScheme) + (entryOf ? entryOf(a.file) : a.file.entry));
            out += "</" + qualifiedName(cor, "Uri") + "></" + qualifiedName(ap, "AlternateImages") + ">";
        }
        out += "</" + qualifiedName(ap, "NotesData") + ">";
    }
    return out + "</" + qualifiedName(ap, "NotesGroup") + ">";
}

std::string notesGroupAsRead(const MapTopic& topic, std::string asRead, const EntryNamer& entryOf)
{
    if (!entryOf) return asRead;
    for (const NotePicture& p : topic.notePictures) {
        // A picture the notes hold inline stays so.
        const std::string from = std::string(kArchiveScheme) + p.file.entry;
        if (asRead.find(from) == std::string::npos) continue;
        const std::string entry = entryOf(p.file);
        if (entry == p.file.entry) continue;
        // The entry's name came to stand for other bytes in this map: the picture moves to its new one.
        const std::string to = std::string(kArchiveScheme) + entry;
        for (size_t at = asRead.find(from); at != std::string::npos; at = asRead.find(from, at)) {
            const size_t end = at + from.size();
            if (end < asRead.size() && std::strchr("<\" \t\r\n", asRead[end]) == nullptr) {
                at = end; // another entry whose name begins with this one's
                continue;
            }
            asRead.replace(at, from.size(), to);
            at += to.size();
        }
    }
    return asRead;
}

} // namespace bn::standins::mm
