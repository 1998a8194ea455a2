#include "standins/mindmanager/NotesXhtmlWriter.h"

#include "platform/richtext/ListDefinition.h"
#include "standins/mindmanager/MapValues.h"
#include "standins/mindmanager/NoteCss.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <utility>

namespace bn::standins::mm
{

namespace
{

void appendQString(std::string& out, const QString& text)
{
    appendEscaped(out, std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())));
}

// ` style="..."` for the CSS of `style`, nothing when it is empty.
void appendStyle(std::string& out, const std::string& style)
{
    if (style.empty()) return;
    out += " style=\"";
    appendEscapedUtf8(out, style);
    out += "\"";
}

std::string px(double value)
{
    return mmtext::NumberText(std::clamp(value, -100000.0, 100000.0)) + "px;";
}

// A quotation is indented by this much on both sides, with this much space above and below it.
constexpr double kQuoteIndent = 40;
constexpr double kQuoteSpace = 12;

bool isQuote(const QTextBlockFormat& f)
{
    return !f.hasProperty(QTextFormat::ListStyle) && f.leftMargin() == kQuoteIndent && f.rightMargin() == kQuoteIndent;
}

// The CSS of a paragraph; a quotation's own indents and space go without saying.
std::string blockStyle(const QTextBlock& block)
{
    const QTextBlockFormat f = block.blockFormat();
    const bool quote = !block.textList() && isQuote(f);
    const double space = quote ? kQuoteSpace : 0;
    std::string style;
    const Qt::Alignment align = f.alignment() & Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignHCenter) style += "text-align:center;";
    else if (align & Qt::AlignRight) style += "text-align:right;";
    if (f.topMargin() != space) style += "margin-top:" + px(f.topMargin());
    if (f.bottomMargin() != space) style += "margin-bottom:" + px(f.bottomMargin());
    if (!block.textList() && !quote) {
        if (f.leftMargin() != 0) style += "margin-left:" + px(f.leftMargin());
        if (f.rightMargin() != 0) style += "margin-right:" + px(f.rightMargin());
    }
    if (f.textIndent() != 0 && !block.textList()) style += "text-indent:" + px(f.textIndent());
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
        style += "background-color:" + f.background().color().name().toStdString() + ";";
    return style;
}

// A justified paragraph says so by its align attribute, which readers take that do not take the
// CSS for it.
std::string justified(const QTextBlock& block)
{
    const Qt::Alignment align = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    return align & (Qt::AlignHCenter | Qt::AlignRight) || !(align & Qt::AlignJustify) ? "" : " align=\"justify\"";
}

// A paragraph's text, read from its document a part at a time around where it is used: a paragraph
// of megabytes is never copied whole (a cursor would lay it out to be placed).
class BlockText
{
  public:
    explicit BlockText(const QTextBlock& block)
        : document_(*block.document()), start_(block.position()), size_(std::max(0, block.length() - 1))
    {
    }
    qsizetype size() const { return size_; }
    QChar operator[](qsizetype i)
    {
        load(i, 1);
        return part_[i - from_];
    }
    // `length` characters from `from` on; `length` at most kPart.
    std::u16string_view view(qsizetype from, qsizetype length)
    {
        load(from, length);
        return std::u16string_view(reinterpret_cast<const char16_t*>(part_.utf16()) + (from - from_), size_t(length));
    }
    static constexpr qsizetype kPart = 1 << 16;

  private:
    void load(qsizetype from, qsizetype length)
    {
        if (from >= from_ && from + length <= from_ + part_.size()) return;
        from_ = std::max<qsizetype>(0, from - 1); // the character before is looked at too
        const qsizetype end = std::min(size_, from_ + 2 * kPart);
        part_.resize(end - from_);
        for (qsizetype i = from_; i < end; ++i)
            part_[i - from_] = document_.characterAt(int(start_ + i));
    }

    const QTextDocument& document_;
    qsizetype start_, size_;
    qsizetype from_ = 0;
    QString part_;
};

// Blanks that an XHTML reader would run together or drop (a tab, more than one blank, a blank at
// the start or end of a line) go as no-break spaces, which MindManager shows as they are, marked
// so that reading them here gives back the blanks they stand for.
constexpr int kTabWidth = 4;

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == QChar(0x2028);
}

// True for the blank at `i` of a paragraph's text that an XHTML reader keeps as it stands.
bool keptAsIs(BlockText& text, qsizetype i)
{
    return text[i] == u' ' && i > 0 && i + 1 < text.size() && !isBlank(text[i - 1]) && !isBlank(text[i + 1]);
}

void appendText(std::string& out, BlockText& text, qsizetype from, qsizetype length)
{
    for (qsizetype i = from, end = from + length; i < end;) {
        const QChar c = text[i];
        if (c == QChar(0x2028)) { // a line break inside a paragraph
            out += "<br/>";
            ++i;
        } else if (c == u'\t') {
            out += std::string("<span class=\"") + kTabClass + "\">";
            for (int k = 0; k < kTabWidth; ++k)
                out += "&#160;";
            out += "</span>";
            ++i;
        } else if (c == u' ' && !keptAsIs(text, i)) {
            out += std::string("<span class=\"") + kBlanksClass + "\">";
            for (; i < end && text[i] == u' ' && !keptAsIs(text, i); ++i)
                out += "&#160;";
            out += "</span>";
        } else {
            qsizetype run = i + 1;
            while (run < end && !isBlank(text[run]))
                ++run;
            if (run < end && text[run] == u' ' && keptAsIs(text, run)) ++run;
            // A part at a time, a character's two halves in one part.
            while (i < run) {
                qsizetype part = std::min(run - i, BlockText::kPart);
                if (i + part < run && text[i + part - 1].isHighSurrogate()) --part;
                appendEscaped(out, text.view(i, part));
                i += part;
            }
        }
    }
}

// The fragment of `text` (a paragraph's) from `from` on, in its format.
void appendStyledText(std::string& out, BlockText& text, qsizetype from, qsizetype length, const QTextCharFormat& f)
{
    std::string style;
    if (f.fontWeight() >= QFont::Bold) style += "font-weight:bold;";
    if (f.fontItalic()) style += "font-style:italic;";
    if (f.fontUnderline() || f.fontStrikeOut())
        style += std::string("text-decoration:") + (f.fontUnderline() ? "underline" : "") +
                 (f.fontUnderline() && f.fontStrikeOut() ? " " : "") + (f.fontStrikeOut() ? "line-through" : "") + ";";
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty()) style += "font-family:" + cssString(families.first()) + ";";
    if (f.fontPointSize() > 0) style += "font-size:" + mmtext::NumberText(f.fontPointSize()) + "pt;";
    if (f.foreground().style() != Qt::NoBrush) style += "color:" + f.foreground().color().name().toStdString() + ";";
    if (f.background().style() != Qt::NoBrush)
        style += "background-color:" + f.background().color().name().toStdString() + ";";
    const char* vertical = f.verticalAlignment() == QTextCharFormat::AlignSuperScript ? "sup"
                           : f.verticalAlignment() == QTextCharFormat::AlignSubScript ? "sub"
                                                                                        : nullptr;
    if (!style.empty()) {
        out += "<span";
        appendStyle(out, style);
        out += ">";
    }
    if (vertical) out += std::string("<") + vertical + ">";
    appendText(out, text, from, length);
    if (vertical) out += std::string("</") + vertical + ">";
    if (!style.empty()) out += "</span>";
}

// The element and attributes a list of `style` opens with, at `indent` (1 the outermost): a bullet
// list states its bullet only where it is not the one a list at that level shows anyway.
std::pair<const char*, std::string> listTag(QTextListFormat::Style style, int indent)
{
    switch (style) {
    case QTextListFormat::ListDecimal: return {"ol", ""};
    case QTextListFormat::ListLowerAlpha: return {"ol", " type=\"a\""};
    case QTextListFormat::ListUpperAlpha: return {"ol", " type=\"A\""};
    case QTextListFormat::ListLowerRoman: return {"ol", " type=\"i\""};
    case QTextListFormat::ListUpperRoman: return {"ol", " type=\"I\""};
    default: break;
    }
    static const QTextListFormat::Style shown[] = {QTextListFormat::ListDisc, QTextListFormat::ListCircle,
                                                  QTextListFormat::ListSquare};
    if (style == shown[std::clamp(indent, 1, 3) - 1]) return {"ul", ""};
    if (style == QTextListFormat::ListCircle) return {"ul", " type=\"circle\""};
    if (style == QTextListFormat::ListSquare) return {"ul", " type=\"square\""};
    return {"ul", " type=\"disc\""};
}

bool isTable(QTextFrame::iterator it)
{
    return !it.atEnd() && qobject_cast<QTextTable*>(it.currentFrame()) != nullptr;
}

bool isBareEmpty(const QTextBlock& block)
{
    return block.isValid() && block.length() <= 1 && !block.textList();
}

} // namespace

NotesXhtmlWriter::NotesXhtmlWriter(const QTextDocument& document, PictureWriter pictures)
    : m_document(document), m_pictures(std::move(pictures))
{
}

std::string NotesXhtmlWriter::write()
{
    m_out.clear();
    // Room for the text at once, which the system gives as it is written: a long note is not copied
    // each time the XHTML outgrows its room.
    m_out.reserve(size_t(m_document.characterCount()) * 3 + 4096);
    m_lists.clear();
    m_markers.emplace(m_document);
    const QTextFrame* root = m_document.rootFrame();
    content(root->begin(), root->end());
    return std::move(m_out);
}

void NotesXhtmlWriter::content(QTextFrame::iterator it, QTextFrame::iterator end)
{
    const QTextFrame::iterator first = it;
    bool afterTable = false;
    for (; it != end && !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame()) {
            closeLists(0);
            if (const auto* t = qobject_cast<QTextTable*>(child)) {
                table(*t);
                afterTable = true;
            } else {
                content(child->begin(), child->end());
            }
            continue;
        }
        const QTextBlock block = it.currentBlock();
        if (!block.isValid()) continue;
        QTextFrame::iterator next = it;
        ++next;
        // A table always has a block before and after it in the editor, which nobody typed: the
        // empty one that comes before a table the notes open with, and the one that ends them after a
        // table, are left out (reading the XHTML makes them again).
        if (isBareEmpty(block) && ((it == first && isTable(next)) || (afterTable && (next == end || next.atEnd()))))
            continue;
        afterTable = false;
        if (block.textList()) {
            listItem(block);
        } else {
            closeLists(0);
            paragraph(block);
        }
    }
    closeLists(0);
}

void NotesXhtmlWriter::paragraph(const QTextBlock& block)
{
    const char* tag = isQuote(block.blockFormat()) ? "blockquote" : "p";
    m_out += std::string("<") + tag + justified(block);
    appendStyle(m_out, blockStyle(block));
    m_out += ">";
    // An empty paragraph, or a line break that ends one, is a line that shows only with a break of its own.
    if (block.length() <= 1) m_out += "<br/>";
    inlines(block);
    if (block.length() > 1 && m_document.characterAt(block.position() + block.length() - 2) == QChar(0x2028))
        m_out += "<br/>";
    m_out += std::string("</") + tag + ">";
}

void NotesXhtmlWriter::listItem(const QTextBlock& block)
{
    const QTextList* list = block.textList();
    const int indent = std::clamp(list->format().indent(), 1, 9);
    // Lists deeper than this item, and another list at its level, end here.
    // (A long list held in pieces is one list.)
    const auto same = [&] { return richtext::sameList(m_lists.back().list, list); };
    while (!m_lists.empty() && (m_lists.back().indent > indent || (m_lists.back().indent == indent && !same())))
        closeLists(m_lists.size() - 1);
    // A list whose numbers do not go on from the item before starts again where they do.
    const int number = m_markers->number(block);
    if (!m_lists.empty() && same() && m_lists.back().next != number &&
        richtext::numberFormOf(list->format().style()) != richtext::Bullet)
        closeLists(m_lists.size() - 1);
    if (!m_lists.empty() && same()) {
        if (m_lists.back().item) m_out += "</li>";
    } else {
        // A list begins, inside the item above it; levels it skips hold only the level below.
        for (int level = m_lists.empty() ? 1 : m_lists.back().indent + 1; level < indent; ++level) {
            m_out += "<ul>";
            m_lists.push_back({nullptr, level, "ul", false});
        }
        const auto [tag, attributes] = listTag(list->format().style(), indent);
        m_out += std::string("<") + tag + attributes;
        if (tag == std::string_view("ol")) numbering(block, number);
        m_out += ">";
        m_lists.push_back({list, indent, tag, false, number});
    }
    m_lists.back().next = number + 1;
    m_out += "<li" + justified(block);
    appendStyle(m_out, blockStyle(block));
    m_out += ">";
    inlines(block);
    if (block.text().endsWith(QChar(0x2028))) m_out += "<br/>"; // as a paragraph's
    m_lists.back().item = true;
}

// The number a list starts at, and the text around its numbers ("1.1.", "5)") in the CSS with which
// the program's own reader shows them (other readers show their own: "1.", "5.").
void NotesXhtmlWriter::numbering(const QTextBlock& block, int number)
{
    if (number != 1) m_out += " start=\"" + std::to_string(number) + "\"";
    const QTextListFormat format = block.textList()->format();
    QString before = format.numberPrefix();
    QString after = format.hasProperty(QTextFormat::ListNumberSuffix) ? format.numberSuffix() : QStringLiteral(".");
    if (const std::optional<richtext::ListDefinition> definition = richtext::listDefinition(format)) {
        // The marker as shown, less the item's own number and what follows it.
        const int level = richtext::listLevel(format);
        const richtext::ListLevel& own = definition->levels[size_t(level)];
        const qsizetype at = own.text.indexOf(QChar(char16_t(level)));
        const QString marker = m_markers->marker(block);
        const QString tail = own.text.mid(at + 1), shown = richtext::formatNumber(number, own.form) + tail;
        const bool plainTail = std::none_of(tail.begin(), tail.end(), [](QChar c) { return c.unicode() < richtext::ListLevels; });
        if (at < 0 || !plainTail || !marker.endsWith(shown)) return;
        before = marker.left(marker.size() - shown.size());
        after = tail;
    }
    std::string style;
    if (!before.isEmpty()) style += "-qt-list-number-prefix:" + cssString(before) + ";";
    if (after != QLatin1String(".")) style += "-qt-list-number-suffix:" + cssString(after) + ";";
    appendStyle(m_out, style);
}

void NotesXhtmlWriter::closeLists(size_t keep)
{
    while (m_lists.size() > keep) {
        if (m_lists.back().item) m_out += "</li>";
        m_out += std::string("</") + m_lists.back().tag + ">";
        m_lists.pop_back();
    }
}

void NotesXhtmlWriter::table(const QTextTable& table)
{
    // A cell's lists are its own.
    std::vector<OpenList> outer = std::exchange(m_lists, {});
    const QList<QTextLength> widths = table.format().columnWidthConstraints();
    m_out += "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" style=\"border-collapse:collapse;\">";
    for (int r = 0; r < table.rows(); ++r) {
        m_out += "<tr>";
        for (int c = 0; c < table.columns(); ++c) {
            const QTextTableCell cell = table.cellAt(r, c);
            if (cell.row() != r || cell.column() != c) continue; // covered by a merged cell
            m_out += "<td";
            if (cell.columnSpan() > 1) m_out += " colspan=\"" + std::to_string(cell.columnSpan()) + "\"";
            if (cell.rowSpan() > 1) m_out += " rowspan=\"" + std::to_string(cell.rowSpan()) + "\"";
            if (cell.columnSpan() == 1 && c < widths.size()) {
                const QTextLength& w = widths[c];
                if (w.type() == QTextLength::FixedLength && w.rawValue() > 0)
                    m_out += " width=\"" + std::to_string(std::lround(std::min(w.rawValue(), 100000.0))) + "\"";
                else if (w.type() == QTextLength::PercentageLength && w.rawValue() > 0)
                    m_out += " width=\"" + std::to_string(std::lround(std::min(w.rawValue(), 100.0))) + "%\"";
            }
            const QTextTableCellFormat cf = cell.format().toTableCellFormat();
            if (cf.hasProperty(QTextFormat::BackgroundBrush) && cf.background().style() != Qt::NoBrush)
                appendStyle(m_out, "background-color:" + cf.background().color().name().toStdString() + ";");
            m_out += ">";
            content(cell.begin(), cell.end());
            m_out += "</td>";
        }
        m_out += "</tr>";
    }
    m_out += "</table>";
    m_lists = std::move(outer);
}

void NotesXhtmlWriter::inlines(const QTextBlock& block)
{
    // A link, or a named place, is one <a> over the fragments that share its target and names.
    QString href;
    QStringList names;
    bool open = false;
    BlockText text(block);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (!f.isValid()) continue;
        const QTextCharFormat format = f.charFormat();
        const QString link = format.isAnchor() ? format.anchorHref() : QString();
        const QStringList anchorNames = format.anchorNames();
        if (open && (link != href || anchorNames != names)) {
            m_out += "</a>";
            open = false;
        }
        if (!open && (!link.isEmpty() || !anchorNames.isEmpty())) {
            // More names than one for the same text: those before the last are places of their own
            // just before it (read again, they name the text as they did, in order).
            for (qsizetype n = 0; n + 1 < anchorNames.size(); ++n) {
                m_out += "<a name=\"";
                appendQString(m_out, anchorNames[n]);
                m_out += "\"></a>";
            }
            m_out += "<a";
            if (!link.isEmpty()) {
                m_out += " href=\"";
                appendQString(m_out, link);
                m_out += "\"";
            }
            if (!anchorNames.isEmpty()) {
                m_out += " name=\"";
                appendQString(m_out, anchorNames.last());
                m_out += "\"";
            }
            m_out += ">";
            open = true;
            href = link;
            names = anchorNames;
        }
        if (format.isImageFormat()) m_pictures(m_out, format.toImageFormat(), f.length());
        else appendStyledText(m_out, text, f.position() - block.position(), f.length(), format);
    }
    if (open) m_out += "</a>";
}

} // namespace bn::standins::mm
