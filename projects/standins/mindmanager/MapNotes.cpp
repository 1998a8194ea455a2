#include "standins/mindmanager/MapNotes.h"

#include "platform/com/Bstr.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfText.h"
#include "platform/richtext/RtfWriter.h"
#include "standins/mindmanager/MapValues.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <pugixml.hpp>

#include <cstring>

namespace bn::standins::mm
{

namespace
{

constexpr size_t kPreviewLength = 1000;

QString qtext(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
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
        if (isBlock(name) && !out.empty() && out.back() != '\n') out += '\n';
        pending.emplace_back(n, true);
        std::vector<pugi::xml_node> kids;
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
            kids.push_back(c);
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            pending.emplace_back(*it, false);
    }
}

std::u16string xhtmlRtf(std::string_view xhtml)
{
    QTextDocument document;
    document.setHtml(QString::fromUtf8(xhtml.data(), qsizetype(xhtml.size())));
    if (document.isEmpty()) return {};
    return utext(QString::fromLatin1(richtext::writeRtf(document)));
}

void appendStyled(std::string& out, const QString& text, const QTextCharFormat& f)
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
    std::string escaped;
    // Line breaks inside a block (U+2028) become <br/>.
    const QStringList lines = text.split(QChar(0x2028));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) escaped += "<br/>";
        appendEscaped(escaped, utext(lines[i]));
    }
    if (style.empty()) {
        out += escaped;
    } else {
        out += "<span style=\"";
        appendEscapedUtf8(out, style);
        out += "\">" + escaped + "</span>";
    }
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
    if (topic.notesAsRead) return topic.notesXhtml.empty() ? std::u16string() : xhtmlRtf(topic.notesXhtml);
    return topic.notesRtf;
}

std::u16string notesTextOf(const MapTopic& topic)
{
    if (topic.notesAsRead) return xhtmlPlainText(topic.notesXhtml);
    const QString notes = qtext(topic.notesRtf);
    if (!richtext::isRtf(notes)) return topic.notesRtf;
    QTextDocument document;
    if (!richtext::readRtf(richtext::rtfBytes(notes), document)) return {};
    return utext(document.toPlainText());
}

bool setNotesRtf(MapTopic& topic, std::u16string rtf)
{
    if (topic.notesAsRead) {
        if (rtf == notesRtfOf(topic)) return false;
    } else if (rtf == topic.notesRtf) {
        return false;
    }
    topic.notesAsRead = false;
    topic.notesXhtml.clear();
    topic.notesRtf = std::move(rtf);
    return true;
}

std::string notesGroupXml(const MapTopic& topic, const std::string& ap)
{
    if (topic.notesRtf.empty()) return {};
    if (const auto& made = topic.notesXml; made && made->rtf == topic.notesRtf && made->ap == ap) return made->xml;
    QTextDocument document;
    const QString notes = qtext(topic.notesRtf);
    if (richtext::isRtf(notes))
        richtext::readRtf(richtext::rtfBytes(notes), document);
    else
        document.setPlainText(notes);
    std::string body;
    QString preview;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        body += "<p>";
        if (block.length() <= 1) body += "<br/>";
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (const QTextFragment f = it.fragment(); f.isValid()) appendStyled(body, f.text(), f.charFormat());
        body += "</p>";
        if (block != document.begin()) preview += QStringLiteral("<br>");
        preview += block.text();
    }
    preview.replace(QChar(0x2028), QStringLiteral("<br>"));
    if (preview.size() > qsizetype(kPreviewLength))
        preview = preview.left(qsizetype(kPreviewLength)) + QStringLiteral("...");
    std::string out = "<" + ap + ":NotesGroup><" + ap + ":NotesXhtmlData PreviewPlainText=\"";
    appendEscaped(out, utext(preview));
    out += "\"><html xmlns=\"" + std::string(kXhtmlNamespace) + "\">" + body + "</html></" + ap + ":NotesXhtmlData></" +
           ap + ":NotesGroup>";
    topic.notesXml = std::make_shared<const NotesXml>(NotesXml{topic.notesRtf, ap, out});
    return out;
}

} // namespace bn::standins::mm
