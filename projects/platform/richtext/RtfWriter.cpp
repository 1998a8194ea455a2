#include "platform/richtext/RtfWriter.h"

#include "platform/richtext/ListDefinition.h"
#include "platform/richtext/ListMarker.h"
#include "platform/richtext/RtfPicture.h"
#include "platform/richtext/RtfReader.h"

#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace bn::richtext {

namespace {

constexpr double TwipsPerPixel = 15.0;

int twips(double pixels)
{
    return int(std::lround(std::clamp(pixels, -100000.0, 100000.0) * TwipsPerPixel));
}

// `groupStart`: the text opens a group. A "*" there is written as its byte, since readers take "{*\word"
// for "{\*\word" (an ignorable group) and would drop the text after it.
void appendEscaped(QByteArray& out, QStringView text, bool groupStart = false)
{
    if (groupStart && text.startsWith(u'*')) {
        out.append("\\'2a");
        text = text.mid(1);
    }
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        switch (c) {
        case u'\\': out.append("\\\\"); break;
        case u'{': out.append("\\{"); break;
        case u'}': out.append("\\}"); break;
        case u'\t': out.append("\\tab "); break;
        case u'\x2028': out.append("\\line "); break;
        case u'\xA0': out.append("\\~"); break;
        case u'\xFFFC': break;  // object replacement: pictures are written from their format
        default:
            if (c >= 0x20 && c < 0x80) out.append(char(c));
            else if (c >= 0x80) out.append("\\u").append(QByteArray::number(qint16(c))).append('?');
        }
    }
}

// A list's level text: its length, then each character, the numbers' placeholders as \'0N; then the
// places of the placeholders, counted from 1.
void appendLevelText(QByteArray& out, const QString& text)
{
    const auto hex = [](int value) { return "\\'" + QByteArray::number(value, 16).rightJustified(2, '0'); };
    QByteArray body, numbers;
    int length = 0;
    for (const QChar ch : text.left(255)) {
        const char16_t c = ch.unicode();
        if (c < ListLevels) {
            body.append(hex(c));
            numbers.append(hex(length + 1));
        } else if (c < 0x20) {
            continue;
        } else if (c == u'\\' || c == u'{' || c == u'}' || c == u';') {
            body.append(hex(c));
        } else if (c < 0x80) {
            body.append(char(c));
        } else {
            body.append("\\u").append(QByteArray::number(qint16(c))).append('?');
        }
        ++length;
    }
    out.append("{\\leveltext").append(hex(length)).append(body).append(";}");
    out.append("{\\levelnumbers").append(numbers).append(";}");
}

// The definition of a list the editor made: its own level numbered as Qt numbers it, bullets at
// the others.
ListDefinition plainDefinition(const QTextListFormat& format)
{
    ListDefinition definition;
    const int number = listLevel(format);
    ListLevel& own = definition.levels[size_t(number)];
    own.form = numberFormOf(format.style());
    if (own.form != Bullet) {
        const QString suffix = format.hasProperty(QTextFormat::ListNumberSuffix) ? format.numberSuffix() : QStringLiteral(".");
        own.text = format.numberPrefix() + QChar(char16_t(number)) + suffix;
    }
    return definition;
}

} // namespace

class RtfWriter::Writer {
public:
    void add(const QTextDocument& document);
    QByteArray finish();

private:
    int font(const QTextCharFormat& format);
    int colour(const QColor& colour);
    int listNumber(QTextList* list);
    bool outlives(const QTextList& list, const QTextList* above) const;
    void frame(QTextFrame* frame, bool inTable);
    void table(QTextTable* table);
    void paragraph(const QTextBlock& block, bool inTable, const char* end);
    void bookmarks(const QStringList& from, const QStringList& to);
    void fragments(const QTextBlock& block);
    void run(const QTextFragment& fragment);
    void picture(const QTextImageFormat& format);
    void borders(const QString& words);
    QByteArray header() const;

    const QTextDocument* m_doc = nullptr; // the one being added
    bool m_first = true;                  // it is the first
    QByteArray m_body;
    QStringList m_fonts;
    QList<QRgb> m_colours;
    std::optional<ListMarkers> m_markers;
    // A list's definition and the levels its lists use (the others are numbered as they are).
    struct WrittenList {
        ListDefinition definition;
        std::array<bool, ListLevels> used{};
    };
    std::vector<WrittenList> m_lists;                      // by \ls, from 1
    QHash<const QTextList*, int> m_listNumbers;            // each QTextList's \ls (of the document added)
    QHash<int, int> m_identityNumbers;                     // each RTF list's \ls, by its identity
    QHash<const QTextList*, const QTextList*> m_listAbove; // a list the editor made: the one it is a level of
};

int RtfWriter::Writer::font(const QTextCharFormat& format)
{
    QString family;
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty()) family = families.front();
    if (family.isEmpty()) family = m_doc->defaultFont().family();
    qsizetype index = m_fonts.indexOf(family);
    if (index < 0) {
        m_fonts.append(family);
        index = m_fonts.size() - 1;
    }
    return int(index);
}

int RtfWriter::Writer::colour(const QColor& c)
{
    const QRgb rgb = c.rgb() | 0xFF000000u;
    qsizetype index = m_colours.indexOf(rgb);
    if (index < 0) {
        m_colours.append(rgb);
        index = m_colours.size() - 1;
    }
    return int(index) + 1;  // entry 0 is the automatic colour
}

// Whether an item of `above`, or of a list it is a level of, comes among the items of `list`: the
// list numbers on past it, which as a level of theirs it would not.
bool RtfWriter::Writer::outlives(const QTextList& list, const QTextList* above) const
{
    const int first = list.item(0).position(), last = list.item(list.count() - 1).position();
    for (; above; above = m_listAbove.value(above)) {
        int low = 0, high = above->count();
        while (low < high) { // the first item past `first`
            const int middle = (low + high) / 2;
            if (above->item(middle).position() <= first) low = middle + 1;
            else high = middle;
        }
        if (low < above->count() && above->item(low).position() < last) return true;
    }
    return false;
}

int RtfWriter::Writer::listNumber(QTextList* list)
{
    // The levels of an RTF list are one list again; a list the editor made is a list of its own,
    // or a level of the one it is inside an item of (so that it reads back as a level the editor
    // moves items to and from).
    if (const auto found = m_listNumbers.constFind(list); found != m_listNumbers.cend()) return *found;
    const QTextListFormat format = list->format();
    const std::optional<ListDefinition> definition = listDefinition(format);
    int number = 0;
    if (definition) {
        number = m_identityNumbers.value(listIdentity(format));
        if (number == 0) {
            m_lists.push_back({*definition, {}});
            m_lists.back().used.fill(true);
            number = int(m_lists.size());
            m_identityNumbers.insert(listIdentity(format), number);
        }
    } else {
        const int level = listLevel(format);
        const ListLevel own = plainDefinition(format).levels[size_t(level)];
        QTextList* above = listAbove(list->item(0));
        if (above && !listDefinition(above->format()) && !outlives(*list, above)) {
            WrittenList& outer = m_lists[size_t(listNumber(above) - 1)];
            ListLevel& placed = outer.definition.levels[size_t(level)];
            if (!outer.used[size_t(level)] || placed == own) {
                placed = own;
                outer.used[size_t(level)] = true;
                number = m_listNumbers.value(above);
                m_listAbove.insert(list, above);
            }
        }
        if (number == 0) {
            WrittenList& written = m_lists.emplace_back();
            written.definition.levels[size_t(level)] = own;
            written.used[size_t(level)] = true;
            number = int(m_lists.size());
        }
    }
    m_listNumbers.insert(list, number);
    return number;
}

void RtfWriter::Writer::picture(const QTextImageFormat& format)
{
    const QByteArray raw = format.property(RawPictGroupProperty).toByteArray();
    if (!raw.isEmpty()) {
        m_body.append(raw);
        return;
    }
    QString kind;
    QImage image;
    const QByteArray bytes = pictureFileBytes(*m_doc, format, &kind, &image);
    if (bytes.isEmpty()) return;
    const double width = format.width() > 0 ? format.width() : image.width();
    const double height = format.height() > 0 ? format.height() : image.height();
    m_body.append("{\\pict").append(kind == QLatin1String("png") ? "\\pngblip" : "\\jpegblip");
    m_body.append("\\picw").append(QByteArray::number(image.width()));
    m_body.append("\\pich").append(QByteArray::number(image.height()));
    m_body.append("\\picwgoal").append(QByteArray::number(twips(width)));
    m_body.append("\\pichgoal").append(QByteArray::number(twips(height)));
    m_body.append('\n');
    const QByteArray hex = bytes.toHex();
    for (qsizetype i = 0; i < hex.size(); i += 128) m_body.append(hex.mid(i, 128)).append('\n');
    m_body.append('}');
}

// The border words a paragraph was read with; only border words pass, their colours into our table.
void RtfWriter::Writer::borders(const QString& words)
{
    static const QRegularExpression word(QStringLiteral("\\\\(brdr[a-z]{0,16}|brsp|box)(-?[0-9]{1,10}|#[0-9a-f]{6})?"));
    for (const QRegularExpressionMatch& m : word.globalMatch(words)) {
        const QString arg = m.captured(2);
        m_body.append('\\').append(m.captured(1).toLatin1());
        if (arg.startsWith(QLatin1Char('#'))) m_body.append(QByteArray::number(colour(QColor(arg))));
        else m_body.append(arg.toLatin1());
    }
}

void RtfWriter::Writer::run(const QTextFragment& fragment)
{
    const QTextCharFormat f = fragment.charFormat();
    if (f.isImageFormat()) {
        for (qsizetype i = 0; i < fragment.length(); ++i) picture(f.toImageFormat());
        return;
    }
    m_body.append('{');
    const qsizetype words = m_body.size();
    if (!f.fontFamilies().toStringList().isEmpty()) m_body.append("\\f").append(QByteArray::number(font(f)));
    // Text with no size of its own shows in the reader's default size, as it did here.
    if (const double points = f.fontPointSize(); points > 0)
        m_body.append("\\fs").append(QByteArray::number(std::lround(std::clamp(points, 1.0, 1638.0) * 2)));
    if (f.fontWeight() >= QFont::DemiBold) m_body.append("\\b");
    if (f.fontItalic()) m_body.append("\\i");
    if (f.fontUnderline()) m_body.append("\\ul");
    if (f.fontStrikeOut()) m_body.append("\\strike");
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript) m_body.append("\\super");
    if (f.verticalAlignment() == QTextCharFormat::AlignSubScript) m_body.append("\\sub");
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
        m_body.append("\\cf").append(QByteArray::number(colour(f.foreground().color())));
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush) {
        const QByteArray n = QByteArray::number(colour(f.background().color()));
        m_body.append("\\chshdng0\\chcbpat").append(n).append("\\cb").append(n);
    }
    if (m_body.size() > words) m_body.append(' ');  // ends the last control word
    // A long run's text is read in pieces: it is never held whole a second time.
    constexpr int kPiece = 1 << 20;
    const bool groupStart = m_body.size() == words;
    if (fragment.length() <= kPiece) {
        appendEscaped(m_body, fragment.text(), groupStart);
    } else {
        // In an edit block (which changes nothing) a cursor's move does not lay its paragraph out.
        QTextCursor piece(const_cast<QTextDocument*>(m_doc));
        piece.beginEditBlock();
        for (int at = fragment.position(), end = at + fragment.length(); at < end;) {
            int to = std::min(at + kPiece, end);
            if (to < end && m_doc->characterAt(to).isLowSurrogate()) --to; // a character is not split
            piece.setPosition(at);
            piece.setPosition(to, QTextCursor::KeepAnchor);
            appendEscaped(m_body, piece.selectedText(), groupStart && at == fragment.position());
            at = to;
        }
        piece.endEditBlock();
    }
    m_body.append('}');
}

// The bookmarks that end where `to` begins, then those that begin there: the text's anchor names.
void RtfWriter::Writer::bookmarks(const QStringList& from, const QStringList& to)
{
    for (const QString& name : from) {
        if (to.contains(name)) continue;
        m_body.append("{\\*\\bkmkend ");
        appendEscaped(m_body, name);
        m_body.append('}');
    }
    for (const QString& name : to) {
        if (from.contains(name)) continue;
        m_body.append("{\\*\\bkmkstart ");
        appendEscaped(m_body, name);
        m_body.append('}');
    }
}

void RtfWriter::Writer::fragments(const QTextBlock& block)
{
    QString link;
    QStringList names;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid()) continue;
        const QTextCharFormat f = fragment.charFormat();
        const QString href = f.isAnchor() ? f.anchorHref() : QString();
        // A link's field closes before its bookmark does, and opens after it.
        if (href != link && !link.isEmpty()) {
            m_body.append("}}}");
            link.clear();
        }
        const QStringList anchorNames = f.anchorNames();
        bookmarks(names, anchorNames);
        names = anchorNames;
        if (href != link) {
            link = href;
            if (!link.isEmpty()) {
                // Inside the quotes a backslash is doubled, and RTF doubles it again.
                QString target = link;
                target.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("%22"));
                m_body.append("{\\field{\\*\\fldinst{HYPERLINK \"");
                appendEscaped(m_body, target);
                m_body.append("\"}}{\\fldrslt{");
            }
        }
        run(fragment);
    }
    if (!link.isEmpty()) m_body.append("}}}");
    bookmarks(names, {});
}

void RtfWriter::Writer::paragraph(const QTextBlock& block, bool inTable, const char* end)
{
    const QTextBlockFormat f = block.blockFormat();
    m_body.append("\\pard");
    if (inTable) m_body.append("\\intbl");
    const Qt::Alignment align = f.alignment() & Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignHCenter) m_body.append("\\qc");
    else if (align & (Qt::AlignRight)) m_body.append("\\qr");
    else if (align & Qt::AlignJustify) m_body.append("\\qj");
    QTextList* list = block.textList();
    if (list) {
        const int level = listLevel(list->format());
        m_body.append("\\ls").append(QByteArray::number(listNumber(list)));
        m_body.append("\\ilvl").append(QByteArray::number(level));
        m_body.append("\\fi-360\\li").append(QByteArray::number(720 * (level + 1)));
    } else {
        if (f.leftMargin() != 0) m_body.append("\\li").append(QByteArray::number(twips(f.leftMargin())));
        if (f.textIndent() != 0) m_body.append("\\fi").append(QByteArray::number(twips(f.textIndent())));
    }
    if (f.rightMargin() != 0) m_body.append("\\ri").append(QByteArray::number(twips(f.rightMargin())));
    if (f.topMargin() > 0) m_body.append("\\sb").append(QByteArray::number(twips(f.topMargin())));
    if (f.bottomMargin() > 0) m_body.append("\\sa").append(QByteArray::number(twips(f.bottomMargin())));
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
        m_body.append("\\cbpat").append(QByteArray::number(colour(f.background().color())));
    borders(f.property(ParagraphBordersProperty).toString());
    for (const QTextOption::Tab& tab : f.tabPositions()) {
        if (tab.type == QTextOption::RightTab) m_body.append("\\tqr");
        else if (tab.type == QTextOption::CenterTab) m_body.append("\\tqc");
        else if (tab.type == QTextOption::DelimiterTab) m_body.append("\\tqdec");
        m_body.append("\\tx").append(QByteArray::number(twips(tab.position)));
    }
    m_body.append(' ');
    if (list) {
        // The item's number or bullet as text, for readers that do not know list tables.
        m_body.append("{\\listtext ");
        appendEscaped(m_body, m_markers->marker(block));
        m_body.append("\\tab}");
    }
    fragments(block);
    m_body.append(end).append('\n');
}

void RtfWriter::Writer::table(QTextTable* table)
{
    const QTextTableFormat tf = table->format();
    const QList<QTextLength> widths = tf.columnWidthConstraints();
    const int columns = table->columns();
    QList<int> right;
    int x = 0;
    for (int c = 0; c < columns; ++c) {
        double w = 0;
        if (c < widths.size() && widths[c].type() == QTextLength::FixedLength) w = widths[c].rawValue();
        // A column the table sizes (by a share of the page or by its content) is whole pixels wide,
        // as readers that count in pixels (MindManager's XHTML) give it back.
        if (c < widths.size() && widths[c].type() == QTextLength::PercentageLength && widths[c].rawValue() > 0)
            w = std::max(1.0, std::round(widths[c].rawValue() * 6.2));
        x += twips(w > 0 ? w : std::round(624.0 / std::max(1, columns)));
        right.append(x);
    }
    // The column edges that some cell ends at. An edge that lies inside merged cells in every row
    // is written as a part of each of those cells (merged into the part before), so that the table
    // reads back with every column it has.
    std::vector<bool> ends(size_t(columns), false);
    for (int r = 0; r < table->rows(); ++r) {
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.column() == c) ends[size_t(std::min(columns, c + cell.columnSpan()) - 1)] = true;
        }
    }
    for (int r = 0; r < table->rows(); ++r) {
        m_body.append("\\trowd\\trgaph60\\trleft0\n");
        // Each row writes its own cells' edges; a cell merged down from a row above is written as an
        // empty cell that continues it.
        QList<QTextTableCell> cells;
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.column() != c) continue;  // covered by a cell merged across
            const bool continued = cell.row() != r;
            const int last = std::min(columns, c + cell.columnSpan()) - 1;
            std::vector<int> parts;  // the column each part of the cell ends at
            for (int k = c; k < last; ++k)
                if (!ends[size_t(k)]) parts.push_back(k);
            parts.push_back(last);
            const QTextTableCellFormat cf = cell.format().toTableCellFormat();
            QByteArray look;
            if (cf.hasProperty(QTextFormat::BackgroundBrush) && cf.background().style() != Qt::NoBrush)
                look.append("\\clcbpat").append(QByteArray::number(colour(cf.background().color())));
            QByteArray border = "\\brdrs\\brdrw10";
            const QBrush brush = cf.hasProperty(QTextFormat::TableCellTopBorderBrush) ? cf.topBorderBrush() : QBrush();
            if (brush.style() != Qt::NoBrush) border.append("\\brdrcf").append(QByteArray::number(colour(brush.color())));
            for (const char* side : {"\\clbrdrt", "\\clbrdrl", "\\clbrdrb", "\\clbrdrr"}) look.append(side).append(border);
            for (size_t part = 0; part < parts.size(); ++part) {
                cells.append(continued || part > 0 ? QTextTableCell() : cell);
                if (continued) m_body.append("\\clvmrg");
                else if (cell.rowSpan() > 1) m_body.append("\\clvmgf");
                if (parts.size() > 1) m_body.append(part == 0 ? "\\clmgf" : "\\clmrg");
                m_body.append(look).append("\\cellx").append(QByteArray::number(right[parts[part]]));
            }
        }
        m_body.append('\n');
        for (const QTextTableCell& cell : cells) {
            if (!cell.isValid()) {
                m_body.append("\\pard\\intbl\\cell\n");
                continue;
            }
            QList<QTextBlock> blocks;
            for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
                if (it.currentBlock().isValid()) blocks.append(it.currentBlock());
                else if (it.currentFrame()) {
                    // A table inside a cell is written as the paragraphs of its text.
                    for (QTextBlock b = it.currentFrame()->firstCursorPosition().block();
                         b.isValid() && b.position() < it.currentFrame()->lastPosition(); b = b.next())
                        blocks.append(b);
                }
            }
            if (blocks.isEmpty()) m_body.append("\\pard\\intbl\\cell\n");
            for (qsizetype i = 0; i < blocks.size(); ++i)
                paragraph(blocks[i], true, i + 1 == blocks.size() ? "\\cell" : "\\par");
        }
        m_body.append("\\row\n");
    }
}

void RtfWriter::Writer::frame(QTextFrame* frame, bool inTable)
{
    for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it) {
        if (it == frame->begin() && (m_first || frame != m_doc->rootFrame()) && it.currentBlock().isValid() &&
            it.currentBlock().length() == 1) {
            // A document that starts with a table has an empty block before it that nobody typed;
            // it is left out unless it carries a format (the space after it, say), which was read
            // or given to it and is kept. A document that goes on from one before starts no text.
            QTextFrame::iterator next = it;
            ++next;
            if (!next.atEnd() && qobject_cast<QTextTable*>(next.currentFrame())) {
                const qsizetype mark = m_body.size();
                paragraph(it.currentBlock(), inTable, "\\par");
                if (m_body.mid(mark) == "\\pard \\par\n") m_body.truncate(mark);
                continue;
            }
        }
        if (QTextFrame* child = it.currentFrame()) {
            if (auto* t = qobject_cast<QTextTable*>(child)) table(t);
            else this->frame(child, inTable);
        } else if (it.currentBlock().isValid()) {
            paragraph(it.currentBlock(), inTable, "\\par");
        }
    }
}

QByteArray RtfWriter::Writer::header() const
{
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    for (qsizetype i = 0; i < m_fonts.size(); ++i) {
        out.append("{\\f").append(QByteArray::number(i)).append("\\fnil\\fcharset0 ");
        appendEscaped(out, m_fonts[i]);
        out.append(";}");
    }
    out.append("}\n{\\colortbl;");
    for (QRgb c : m_colours) {
        out.append("\\red").append(QByteArray::number(qRed(c)));
        out.append("\\green").append(QByteArray::number(qGreen(c)));
        out.append("\\blue").append(QByteArray::number(qBlue(c))).append(';');
    }
    out.append("}\n");
    if (!m_lists.empty()) {
        out.append("{\\*\\listtable");
        for (size_t i = 0; i < m_lists.size(); ++i) {
            out.append("{\\list\\listtemplateid").append(QByteArray::number(2000 + i)).append("\\listhybrid");
            ListDefinition definition = m_lists[i].definition;
            fillUnusedLevels(definition, m_lists[i].used);
            for (int level = 0; level < ListLevels; ++level) {
                const ListLevel& l = definition.levels[size_t(level)];
                out.append("{\\listlevel\\levelnfc").append(QByteArray::number(l.form));
                out.append("\\levelnfcn").append(QByteArray::number(l.form));
                out.append("\\leveljc0\\levelfollow0\\levelstartat").append(QByteArray::number(l.start));
                if (l.noRestart) out.append("\\levelnorestart1");
                appendLevelText(out, l.text);
                out.append("\\fi-360\\li").append(QByteArray::number(720 * (level + 1))).append('}');
            }
            out.append("\\listid").append(QByteArray::number(1000 + i)).append("}\n");
        }
        out.append("}\n{\\*\\listoverridetable");
        for (size_t i = 0; i < m_lists.size(); ++i) {
            out.append("{\\listoverride\\listid").append(QByteArray::number(1000 + i));
            out.append("\\listoverridecount0\\ls").append(QByteArray::number(i + 1)).append('}');
        }
        out.append("}\n");
    }
    out.append("\\viewkind4\n");
    return out;
}

void RtfWriter::Writer::add(const QTextDocument& document)
{
    m_doc = &document;
    font(QTextCharFormat()); // the first document's default font is \f0
    m_markers.emplace(document);
    m_listNumbers.clear(); // its lists are its own
    m_listAbove.clear();
    frame(document.rootFrame(), false);
    m_markers.reset();
    m_doc = nullptr;
    m_first = false;
}

QByteArray RtfWriter::Writer::finish()
{
    // Made once at its size: the body of long notes is held once more, not twice.
    QByteArray out = header();
    out.reserve(out.size() + m_body.size() + 1);
    out.append(std::exchange(m_body, QByteArray())).append('}');
    return out;
}

RtfWriter::RtfWriter() : m_writer(std::make_unique<Writer>()) {}

RtfWriter::~RtfWriter() = default;

void RtfWriter::add(const QTextDocument& document)
{
    m_writer->add(document);
}

QByteArray RtfWriter::finish()
{
    return m_writer->finish();
}

QByteArray writeRtf(const QTextDocument& document)
{
    RtfWriter writer;
    writer.add(document);
    return writer.finish();
}

} // namespace bn::richtext
