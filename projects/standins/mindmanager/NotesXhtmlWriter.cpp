#include "standins/mindmanager/NotesXhtmlWriter.h"

#include "standins/mindmanager/MapValues.h"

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

std::string blockStyle(const QTextBlock& block)
{
    const QTextBlockFormat f = block.blockFormat();
    std::string style;
    const Qt::Alignment align = f.alignment() & Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignHCenter) style += "text-align:center;";
    else if (align & Qt::AlignRight) style += "text-align:right;";
    else if (align & Qt::AlignJustify) style += "text-align:justify;";
    if (f.topMargin() > 0) style += "margin-top:" + mmtext::NumberText(f.topMargin()) + "px;";
    if (f.bottomMargin() > 0) style += "margin-bottom:" + mmtext::NumberText(f.bottomMargin()) + "px;";
    return style;
}

void appendStyledText(std::string& out, const QString& text, const QTextCharFormat& f)
{
    std::string style;
    if (f.fontWeight() >= QFont::Bold) style += "font-weight:bold;";
    if (f.fontItalic()) style += "font-style:italic;";
    if (f.fontUnderline() || f.fontStrikeOut())
        style += std::string("text-decoration:") + (f.fontUnderline() ? "underline" : "") +
                 (f.fontUnderline() && f.fontStrikeOut() ? " " : "") + (f.fontStrikeOut() ? "line-through" : "") + ";";
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty()) style += "font-family:" + families.first().toStdString() + ";";
    if (f.fontPointSize() > 0) style += "font-size:" + mmtext::NumberText(f.fontPointSize()) + "pt;";
    if (f.foreground().style() != Qt::NoBrush) style += "color:" + f.foreground().color().name().toStdString() + ";";
    if (f.background().style() != Qt::NoBrush)
        style += "background-color:" + f.background().color().name().toStdString() + ";";
    std::string escaped;
    // Line breaks inside a block (U+2028) become <br/>.
    const QStringList lines = text.split(QChar(0x2028));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) escaped += "<br/>";
        appendQString(escaped, lines[i]);
    }
    if (style.empty()) {
        out += escaped;
        return;
    }
    out += "<span";
    appendStyle(out, style);
    out += ">" + escaped + "</span>";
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
    m_lists.clear();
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
    m_out += "<p";
    appendStyle(m_out, blockStyle(block));
    m_out += ">";
    if (block.length() <= 1) m_out += "<br/>";
    inlines(block);
    m_out += "</p>";
}

void NotesXhtmlWriter::listItem(const QTextBlock& block)
{
    const QTextList* list = block.textList();
    const int indent = std::clamp(list->format().indent(), 1, 9);
    // Lists deeper than this item, and another list at its level, end here.
    while (!m_lists.empty() && (m_lists.back().indent > indent ||
                                (m_lists.back().indent == indent && m_lists.back().list != list)))
        closeLists(m_lists.size() - 1);
    if (!m_lists.empty() && m_lists.back().list == list) {
        if (m_lists.back().item) m_out += "</li>";
    } else {
        // A list begins, inside the item above it; levels it skips hold only the level below.
        for (int level = m_lists.empty() ? 1 : m_lists.back().indent + 1; level < indent; ++level) {
            m_out += "<ul>";
            m_lists.push_back({nullptr, level, "ul", false});
        }
        const auto [tag, attributes] = listTag(list->format().style(), indent);
        m_out += std::string("<") + tag + attributes + ">";
        m_lists.push_back({list, indent, tag, false});
    }
    m_out += "<li";
    appendStyle(m_out, blockStyle(block));
    m_out += ">";
    inlines(block);
    m_lists.back().item = true;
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
            m_out += "<a";
            if (!link.isEmpty()) {
                m_out += " href=\"";
                appendQString(m_out, link);
                m_out += "\"";
            }
            if (!anchorNames.isEmpty()) {
                m_out += " name=\"";
                appendQString(m_out, anchorNames.first());
                m_out += "\"";
            }
            m_out += ">";
            open = true;
            href = link;
            names = anchorNames;
        }
        if (format.isImageFormat()) m_pictures(m_out, format.toImageFormat(), f.length());
        else appendStyledText(m_out, f.text(), format);
    }
    if (open) m_out += "</a>";
}

} // namespace bn::standins::mm
