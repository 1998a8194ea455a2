#include "standins/mindmanager/NotesXhtmlReader.h"

#include "platform/richtext/BookmarkSet.h"
#include "platform/richtext/ListDefinition.h"
#include "standins/mindmanager/MapValues.h"
#include "standins/mindmanager/NoteListLevels.h"
#include "standins/mindmanager/NotePieces.h"
#include "standins/mindmanager/NoteTableLimit.h"
#include "standins/mindmanager/NotesXhtmlForQt.h"
#include "standins/mindmanager/NotesXhtmlWriter.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>
#include <QTextTable>

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace bn::standins::mm
{

namespace
{

// Qt makes only the first character of a link that has a name a link, with that name; the rest keeps
// the target alone. The whole link becomes a link again, named as it is.
void wholeLinks(QTextDocument& document)
{
    struct Span {
        int from, to;
        QStringList names;
    };
    std::vector<Span> spans;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString href;
        QStringList names;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid()) continue;
            const QTextCharFormat format = f.charFormat();
            if (format.isAnchor()) {
                href = format.anchorHref();
                names = format.anchorNames();
            } else if (!format.anchorHref().isEmpty()) {
                spans.push_back({f.position(), f.position() + f.length(),
                                 format.anchorHref() == href ? names : QStringList()});
            } else {
                href.clear();
                names.clear();
            }
        }
    }
    for (const Span& span : spans) {
        QTextCharFormat link;
        link.setAnchor(true);
        if (!span.names.isEmpty()) richtext::setBookmarks(link, span.names);
        QTextCursor cursor(&document);
        cursor.setPosition(span.from);
        cursor.setPosition(span.to, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(link);
    }
}

// A filled cell's fill, which Qt gives to each paragraph in the cell and to its text as well, is the
// cell's alone; a shaded paragraph's shade, which Qt gives to its text, the paragraph's.
void unfillText(QTextDocument& document, const QTextBlock& block)
{
    QBrush fill = block.blockFormat().background();
    if (const QTextTable* table = QTextCursor(block).currentTable()) {
        const QTextCharFormat cell = table->cellAt(block.position()).format();
        if (cell.hasProperty(QTextFormat::BackgroundBrush) && fill == cell.background()) {
            QTextBlockFormat f = block.blockFormat();
            f.clearProperty(QTextFormat::BackgroundBrush);
            QTextCursor(block).setBlockFormat(f);
        } else if (cell.hasProperty(QTextFormat::BackgroundBrush) && fill.style() == Qt::NoBrush) {
            fill = cell.background();
        }
    }
    if (fill.style() == Qt::NoBrush) return;
    struct Run {
        int from, to;
        QTextCharFormat format;
    };
    std::vector<Run> filled;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        if (const QTextFragment f = it.fragment(); f.isValid() && f.charFormat().background() == fill)
            filled.push_back({f.position(), f.position() + f.length(), f.charFormat()});
    for (Run& run : filled) {
        QTextCursor cursor(&document);
        cursor.setPosition(run.from);
        cursor.setPosition(run.to, QTextCursor::KeepAnchor);
        run.format.clearProperty(QTextFormat::BackgroundBrush);
        cursor.setCharFormat(run.format);
    }
}

// Qt keeps a line break that ends a paragraph (<p><br/></p> is MindManager's empty line), which would
// show as one more line.
void blocksAsShown(QTextDocument& document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        unfillText(document, block);
        if (block.length() < 2 || block.text().back() != QChar(0x2028)) continue;
        QTextCursor cursor(&document);
        cursor.setPosition(block.position() + block.length() - 2);
        cursor.deleteChar();
    }
}

// The editor keeps an empty block after a table, and Qt puts a paragraph or list that follows a table
// after that block (one more empty line): the paragraph takes the empty block's place.
void closeUpAfterTables(QTextDocument& document)
{
    std::vector<QTextTable*> tables;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (QTextTable* table = QTextCursor(block).currentTable();
            table && std::find(tables.begin(), tables.end(), table) == tables.end()) // a table in a cell comes between
            tables.push_back(table);
    for (QTextTable* table : tables) {
        const QTextBlock after = document.findBlock(table->lastPosition() + 1);
        const QTextBlock next = after.next();
        if (!after.isValid() || after.length() > 1 || after.textList() || !next.isValid() ||
            QTextCursor(next).currentTable() != QTextCursor(after).currentTable() ||
            next.position() != after.position() + 1)
            continue;
        QTextCursor cursor(after);
        cursor.setBlockFormat(next.blockFormat());
        cursor.setBlockCharFormat(next.charFormat());
        if (QTextList* list = next.textList()) list->add(after);
        cursor.deleteChar(); // the next block's text joins this one, which now has its formats
    }
}

// The editor keeps an empty block before a table the notes open with, which the notes do not hold
// (they are written without it): it takes no format of an element around the table (a <div> whose
// margin Qt gives that block).
void plainBlockBeforeTable(QTextDocument& document)
{
    const QTextBlock first = document.begin();
    const QTextBlock next = first.next();
    if (first.length() > 1 || first.textList() || QTextCursor(first).currentTable() || !next.isValid() ||
        !QTextCursor(next).currentTable())
        return;
    QTextCursor(first).setBlockFormat(QTextBlockFormat());
}

// Qt colours a link's text with the palette's link colour and underlines it; the notes' own
// formats alone say how a link shows. A link without a colour of its own gets this one, taken off
// again after reading.
const QColor kUnsetLinkColour(0x01, 0x02, 0x03);

void linksAsGiven(QTextDocument& document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        std::vector<std::pair<int, int>> unset;
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (const QTextFragment f = it.fragment(); f.isValid() && f.charFormat().foreground().color() == kUnsetLinkColour)
                unset.emplace_back(f.position(), f.position() + f.length());
        for (const auto& [from, to] : unset) {
            QTextCursor cursor(&document);
            cursor.setPosition(from);
            cursor.setPosition(to, QTextCursor::KeepAnchor);
            QTextCharFormat f = cursor.charFormat();
            f.clearProperty(QTextFormat::ForegroundBrush);
            cursor.setCharFormat(f);
        }
    }
}

void appendCss(pugi::xml_node element, const std::string& css)
{
    pugi::xml_attribute style = element.attribute("style");
    if (!style) style = element.append_attribute("style");
    std::string value = style.value();
    if (!value.empty() && value.back() != ';') value += ';';
    style.set_value((value + css).c_str());
}

// A text that goes past Qt's reader: the part of a text of the notes between the blanks it begins
// and ends with (which stay for Qt to read beside the stand-in), with its runs of blanks `folded`
// into one space each as Qt's reader folds them.
struct PastQtText {
    std::string_view text;
    bool folded = false;
};

// The XHTML made ready for Qt's reader: what Qt does not read is said in what it does (<strike> as
// <s>, a list's start as its items' user state), and blanks the program wrote as marked no-break
// spaces are the blanks again, kept as they are. Notes that are bare text keep their lines.
struct Prepared {
    QString html;
    bool plain = false; // `html` is plain text
    int tagged = 0;     // links tagged with kTaggedLink (see untagLinks)
    // The texts that go past Qt's reader, in the notes' order, and the parsed notes that hold them.
    std::vector<PastQtText> pastQt;
    std::unique_ptr<pugi::xml_document> parsed;
};

// What stands in for a text that goes past Qt's reader: two characters, for its first and the rest
// (Qt gives a named place's name to the first character alone). A note that holds it sends none past.
constexpr char16_t kStandIn = u'\xE000';
constexpr std::string_view kStandInUtf8 = "\xEE\x80\x80\xEE\x80\x80";

// The blanks Qt's reader folds into one space where blanks are not kept (no "pre" or "pre-line").
bool isFolded(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Whether Qt's reader takes `text` (UTF-8, entities read) as it is, wherever it stands: valid UTF-8
// with no blank but single spaces between other characters and no control, format or private
// character. With `folded`, for notes that keep no blanks: taken with every run of blanks as the one
// space Qt makes of it (`text` begins and ends with no blank).
bool takenAsItIs(std::string_view text, bool folded = false)
{
    // It takes two characters' places, its first in UTF-16 one of them.
    if (text.size() < 2 || text.front() == ' ' || text.back() == ' ' || static_cast<unsigned char>(text[0]) >= 0xF0)
        return false;
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (folded && isFolded(char(lead))) {
            while (i < text.size() && isFolded(text[i]))
                ++i;
            continue;
        }
        if (lead < 0x80) {
            if (lead < 0x20 || lead == 0x7F || (lead == ' ' && text[i + 1] == ' ')) return false;
            ++i;
            continue;
        }
        const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
        if (length == 0 || lead > 0xF4 || i + length > text.size()) return false;
        char32_t point = lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            point = (point << 6) | (next & 0x3F);
        }
        if (point < kLeast[length] || point > 0xF0000 || (point >= 0xD800 && point <= 0xDFFF)) return false;
        if (point < 0x10000) {
            const QChar c{char16_t(point)};
            const QChar::Category kind = c.category();
            if (c.isSpace() || kind == QChar::Other_Control || kind == QChar::Other_Format ||
                kind == QChar::Other_PrivateUse || kind == QChar::Other_NotAssigned || point == 0xFFFC)
                return false;
        }
        i += length;
    }
    return true;
}

constexpr const char* kFoldedBlanks = " \t\n\v\f\r";

// Whether Qt's reader folds every run of blanks in `notes` (parsed from `xhtml`) into one space:
// nothing in them keeps blanks (a "white-space" style, which a style written with escapes might be,
// a <pre>, or the mark of Qt's own rich text, which keeps them all).
bool foldsBlanks(std::string_view xhtml, const pugi::xml_node notes)
{
    const auto has = [](std::string_view text, std::string_view word) {
        return std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) == b;
               }) != text.end();
    };
    if (has(xhtml, "white-space") || has(xhtml, "qrichtext")) return false;
    std::vector<pugi::xml_node> pending{notes};
    while (!pending.empty()) {
        const pugi::xml_node node = pending.back();
        pending.pop_back();
        const std::string_view name = node.name();
        if (has(name, "pre") && name.size() == 3) return false;
        if (has(name, "style") && name.size() == 5 && has(node.text().get(), "\\")) return false;
        for (const pugi::xml_attribute a : node.attributes())
            if (has(a.name(), "style") && std::strlen(a.name()) == 5 && has(a.value(), "\\")) return false;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
            if (child.type() == pugi::node_element) pending.push_back(child);
    }
    return true;
}

// Whether a text inside `node` is the notes' text (not a style sheet's, a script's or a title's).
bool isNotesText(pugi::xml_node node)
{
    for (; node; node = node.parent())
        for (const char* hidden : {"head", "style", "script", "title", "textarea"})
            if (localName(node.name()) == hidden) return false;
    return true;
}

// Puts the texts that went past Qt's reader in the places of their stand-ins, its first character in
// the format of the first stand-in and the rest in the second's, from the last on (the places before
// stay where they are); false when Qt did not keep the stand-ins of each text.
bool putTextsPastQt(QTextDocument& document, const std::vector<PastQtText>& texts)
{
    struct Place {
        int position;
        QTextCharFormat format;
    };
    std::vector<Place> places;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid()) continue;
            const QString text = f.text();
            for (qsizetype at = text.indexOf(kStandIn); at >= 0; at = text.indexOf(kStandIn, at + 1))
                places.push_back({f.position() + int(at), f.charFormat()});
        }
    if (places.size() != 2 * texts.size()) return false;
    for (size_t i = 0; i < places.size(); i += 2)
        if (places[i + 1].position != places[i].position + 1) return false;
    QTextCursor cursor(&document);
    constexpr size_t kPiece = 1u << 20; // the text goes in pieces: it is never held whole as a QString
    std::string folded;
    for (size_t i = texts.size(); i-- > 0;) {
        const Place& first = places[2 * i];
        const Place& rest = places[2 * i + 1];
        cursor.setPosition(first.position);
        cursor.setPosition(first.position + 2, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        std::string_view text = texts[i].text;
        const size_t lead = static_cast<unsigned char>(text[0]) < 0x80 ? 1 : static_cast<unsigned char>(text[0]) < 0xE0 ? 2 : 3;
        cursor.insertText(QString::fromUtf8(text.data(), qsizetype(lead)), first.format);
        bool blank = false; // a run of blanks goes on from the piece before
        for (text.remove_prefix(lead); !text.empty();) {
            size_t length = std::min(text.size(), kPiece);
            while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
                --length; // a character is not split
            std::string_view piece = text.substr(0, length);
            if (texts[i].folded) {
                folded.clear();
                for (const char c : piece) {
                    if (!isFolded(c)) folded += c;
                    else if (!blank) folded += ' ';
                    blank = isFolded(c);
                }
                piece = folded;
            }
            cursor.insertText(QString::fromUtf8(piece.data(), qsizetype(piece.size())), rest.format);
            text.remove_prefix(length);
        }
    }
    return true;
}

// Qt gives a named anchor's names to its first character, and hashes a format's list of names by its
// type alone: a note of many names took time that grew with their square. Each named anchor goes to
// Qt as a link of a target of its own (the tag, a number, ':' and its own target, if any), which Qt
// hashes by its text; the target comes back afterwards, the names hashed beside them.
constexpr std::string_view kTaggedLink = "bn-named-anchor:";

void untagLinks(QTextDocument& document)
{
    const QString tag = QString::fromLatin1(kTaggedLink.data(), qsizetype(kTaggedLink.size()));
    struct Run {
        int from, to;
        QTextCharFormat format;
    };
    std::vector<Run> runs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid() || !f.charFormat().anchorHref().startsWith(tag)) continue;
            QTextCharFormat format = f.charFormat();
            const QString href = format.anchorHref();
            const QString target = href.mid(href.indexOf(u':', tag.size()) + 1);
            if (target.isEmpty())
                format.clearProperty(QTextFormat::AnchorHref);
            else
                format.setAnchorHref(target);
            if (!format.anchorNames().isEmpty()) richtext::setBookmarks(format, format.anchorNames());
            runs.push_back({f.position(), f.position() + f.length(), format});
        }
    for (const Run& run : runs) {
        QTextCursor cursor(&document);
        cursor.setPosition(run.from);
        cursor.setPosition(run.to, QTextCursor::KeepAnchor);
        cursor.setCharFormat(run.format);
    }
}

// Each list of more items than a piece of a list holds goes to Qt as lists of a piece each, the
// pieces after the first going on from the one before (joinListLevels makes them one list again):
// Qt adds an item to a list in time that grows with the list. A piece keeps the list's attributes
// but its start, and the space around the list stays around the whole. True when a list was split.
bool splitLongLists(pugi::xml_node root)
{
    bool split = false;
    std::vector<pugi::xml_node> pending{root};
    while (!pending.empty()) {
        const pugi::xml_node list = pending.back();
        pending.pop_back();
        for (pugi::xml_node child = list.first_child(); child; child = child.next_sibling())
            if (child.type() == pugi::node_element) pending.push_back(child);
        const std::string_view name = localName(list.name());
        if ((name != "ul" && name != "ol") || !list.parent()) continue;
        const std::string style = list.attribute("style").value();
        pugi::xml_node piece = list;
        int items = 0;
        for (pugi::xml_node child = list.first_child(); child;) {
            const pugi::xml_node next = child.next_sibling();
            const bool item = child.type() == pugi::node_element && localName(child.name()) == "li";
            if (item && items++ == richtext::ListPieceItems) {
                appendCss(piece, "margin-bottom:0px;");
                const pugi::xml_node before = piece;
                piece = list.parent().insert_child_after(list.name(), before);
                for (const pugi::xml_attribute a : list.attributes())
                    if (const std::string_view n = a.name(); n != "start" && n != "style")
                        piece.append_attribute(a.name()).set_value(a.value());
                piece.append_attribute("style").set_value(style.c_str());
                appendCss(piece, "margin-top:0px;");
                items = 1;
                split = true;
            }
            if (piece != list) {
                piece.append_move(child);
                if (item) appendCss(child, "-qt-user-state:" + std::to_string(kListGoesOnState) + ";");
            }
            child = next;
        }
    }
    return split;
}

// Whether `doc` writes as `xhtml`, byte for byte (compared as it is written, never held whole).
bool writtenAsRead(const pugi::xml_document& doc, std::string_view xhtml)
{
    struct Compare : pugi::xml_writer {
        std::string_view rest;
        bool same = true;
        void write(const void* data, size_t size) override
        {
            const std::string_view piece(static_cast<const char*>(data), size);
            same = same && rest.substr(0, size) == piece;
            if (same) rest.remove_prefix(size);
        }
    } compare;
    compare.rest = xhtml;
    doc.save(compare, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return compare.same && compare.rest.empty();
}

Prepared prepared(std::string_view xhtml, size_t pastQtFrom)
{
    int tagged = 0;
    const auto whole = [&] {
        Prepared notes;
        notes.html = QString::fromUtf8(xhtml.data(), qsizetype(xhtml.size()));
        if (xhtml.find('\r') != std::string_view::npos)
            notes.html.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        return notes;
    };
    auto parsed = std::make_unique<pugi::xml_document>();
    pugi::xml_document& doc = *parsed;
    if (!doc.load_buffer(xhtml.data(), xhtml.size(), pugi::parse_default | pugi::parse_ws_pcdata, pugi::encoding_utf8))
        return whole();
    if (xhtml.find(kStandInUtf8) != std::string_view::npos) pastQtFrom = SIZE_MAX;
    std::vector<std::pair<pugi::xml_node, PastQtText>> pastQt; // the texts that go past Qt's reader
    const pugi::xml_node root = doc.document_element();
    const bool folds = pastQtFrom != SIZE_MAX && foldsBlanks(xhtml, root);
    if (root && !root.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; })) {
        const std::string text = root.text().get();
        if (text.find('\n') != std::string::npos) {
            Prepared notes;
            notes.html = QString::fromUtf8(text.data(), qsizetype(text.size()));
            notes.plain = true;
            return notes;
        }
    }
    // Line ends are line feeds in XML: Qt would read a carriage return between elements as a blank.
    bool changed = xhtml.find('\r') != std::string_view::npos;
    changed = splitLongLists(root) || changed;
    std::vector<pugi::xml_node> pending{root};
    while (!pending.empty()) {
        pugi::xml_node node = pending.back();
        pending.pop_back();
        if ((node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) && isNotesText(node.parent())) {
            std::vector<pugi::xml_node> texts;
            changed = textForQt(node, texts) || changed;
            for (const pugi::xml_node& piece : texts) {
                if (std::strlen(piece.value()) < pastQtFrom) continue;
                std::string_view text = piece.value();
                if (folds) {
                    const size_t from = text.find_first_not_of(kFoldedBlanks);
                    text = from == std::string_view::npos ? std::string_view()
                                                          : text.substr(from, text.find_last_not_of(kFoldedBlanks) + 1 - from);
                }
                if (takenAsItIs(text, folds)) pastQt.push_back({piece, {text, folds}});
            }
            continue;
        }
        if (node.type() != pugi::node_element) continue;
        changed = elementForQt(node) || changed;
        const std::string_view name = localName(node.name());
        if (name == "strike") {
            const std::string full = node.name();
            node.set_name((full.substr(0, full.size() - name.size()) + "s").c_str());
            changed = true;
        } else if (const auto blanks = markedBlanks(node.attribute("class").value(), node.text().get());
                   blanks && name == "span") {
            while (node.first_child())
                node.remove_child(node.first_child());
            node.append_child(pugi::node_pcdata).set_value(blanks->c_str());
            appendCss(node, "white-space:pre;");
            changed = true;
            continue;
        } else if (name == "a") {
            // A target that looks like a tag is tagged too, so that it comes back as it was.
            pugi::xml_attribute href = node.attribute("href");
            const std::string_view target = href.value();
            if (*node.attribute("name").value() || target.substr(0, kTaggedLink.size()) == kTaggedLink) {
                const std::string tag = std::string(kTaggedLink) + std::to_string(tagged++) + ":" + std::string(target);
                (href ? href : node.append_attribute("href")).set_value(tag.c_str());
                changed = true;
            }
        } else if (name == "ol") {
            int start = 1;
            const char* value = node.attribute("start").value();
            const auto [end, error] = std::from_chars(value, value + std::strlen(value), start);
            if (error == std::errc() && start != 1 && start >= 0 && start <= 32767) {
                for (pugi::xml_node item = node.first_child(); item; item = item.next_sibling())
                    if (localName(item.name()) == "li")
                        appendCss(item, "-qt-user-state:" + std::to_string(start + kListStartState) + ";");
                changed = true;
            }
        }
        for (pugi::xml_node child = node.last_child(); child; child = child.previous_sibling())
            pending.push_back(child);
    }
    if (!changed && pastQt.empty()) return whole();
    // Qt reads HTML, not XML: an element written empty as <a/> would hold all that follows it.
    std::vector<pugi::xml_node> all{root};
    while (!all.empty()) {
        pugi::xml_node node = all.back();
        all.pop_back();
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
            if (child.type() == pugi::node_element) all.push_back(child);
        const std::string_view name = localName(node.name());
        if (!node.first_child() && name != "br" && name != "img" && name != "hr" && name != "col")
            node.append_child(pugi::node_pcdata);
    }
    // Notes that only send texts past Qt's reader go so only when they are written as they were read:
    // Qt then reads the same text as from the notes themselves.
    if (!changed && !writtenAsRead(doc, xhtml)) return whole();
    std::vector<PastQtText> texts;
    for (auto& [node, text] : pastQt) {
        // The stand-in takes the text's place in a node of its own, between the blanks around the
        // text: the parsed notes keep the text where it was read, which setting the node's value
        // could write over.
        const std::string_view whole = node.value();
        const std::string around = std::string(whole.substr(0, size_t(text.text.data() - whole.data()))) +
                                   std::string(kStandInUtf8) +
                                   std::string(whole.substr(size_t(text.text.data() - whole.data()) + text.text.size()));
        texts.push_back(text);
        node.parent().insert_child_before(pugi::node_pcdata, node).set_value(around.data(), around.size());
        node.parent().remove_child(node);
    }
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    const std::string html = out.str();
    Prepared notes;
    notes.html = QString::fromUtf8(html.data(), qsizetype(html.size()));
    notes.tagged = tagged;
    if (!texts.empty()) {
        notes.pastQt = std::move(texts);
        notes.parsed = std::move(parsed);
    }
    return notes;
}

} // namespace

std::optional<std::string> markedBlanks(std::string_view kind, std::string_view text)
{
    if (kind == kTabClass) return "\t";
    if (kind != kBlanksClass) return std::nullopt;
    constexpr std::string_view nbsp = "\xC2\xA0";
    std::string blanks;
    for (size_t at = text.find(nbsp); at != std::string_view::npos; at = text.find(nbsp, at + nbsp.size()))
        blanks += ' ';
    return blanks;
}

bool readNotesXhtml(std::string_view xhtml, richtext::InsideTextDocument& document, size_t pastQtFrom)
{
    // A paragraph of the notes is a line of them, with no space around it unless the XHTML gives one
    // (Qt puts 12 pixels above and below every paragraph and list).
    const std::optional<std::string> limited = limitNoteTables(xhtml);
    if (limited) xhtml = *limited;
    Prepared notes = prepared(xhtml, pastQtFrom);
    if (notes.plain) {
        document.setPlainText(notes.html);
        return !notes.html.isEmpty();
    }
    document.setDefaultStyleSheet(QStringLiteral("p, ul, ol, li, table, td { margin-top:0px; margin-bottom:0px; } "
                                                 "a { text-decoration:none; color:%1; }")
                                      .arg(kUnsetLinkColour.name()));
    document.setHtml(notes.html);
    notes.html = QString();                      // the passes below hold the document alone
    const bool holdsALine = !document.isEmpty(); // before an empty line's break goes
    // The passes below in one edit block: a cursor moved outside one lays its paragraph out to find
    // its place, which made a paragraph of many links or names take time in the square of them.
    QTextCursor edits(&document);
    edits.beginEditBlock();
    if (notes.tagged) untagLinks(document);
    blocksAsShown(document);
    closeUpAfterTables(document);
    plainBlockBeforeTable(document);
    wholeLinks(document);
    linksAsGiven(document);
    joinListLevels(document);
    const bool placed = notes.pastQt.empty() || putTextsPastQt(document, notes.pastQt);
    edits.endEditBlock();
    if (!placed) return readNotesXhtml(xhtml, document, SIZE_MAX); // Qt left out a stand-in: it reads it all
    return holdsALine;
}

bool readNotesXhtmlInPieces(std::string_view xhtml, const std::function<void(richtext::InsideTextDocument&)>& each,
                            size_t pieceBlocks, size_t pastQtFrom)
{
    const std::optional<std::string> limited = limitNoteTables(xhtml);
    if (limited) xhtml = *limited;
    const NotePieces pieces(xhtml, pieceBlocks);
    if (pieces.size() == 0) {
        richtext::InsideTextDocument document;
        const bool holdsALine = readNotesXhtml(xhtml, document, pastQtFrom);
        each(document);
        return holdsALine;
    }
    // A note that holds a stand-in sends no text past Qt's reader, in any piece.
    if (xhtml.find(kStandInUtf8) != std::string_view::npos) pastQtFrom = SIZE_MAX;
    bool holdsALine = false;
    for (size_t i = 0; i < pieces.size(); ++i) {
        richtext::InsideTextDocument document;
        holdsALine = readNotesXhtml(pieces.piece(i), document, pastQtFrom) || holdsALine;
        each(document);
    }
    return holdsALine;
}

} // namespace bn::standins::mm
