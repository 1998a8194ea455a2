/*
 * Turns a WordDocument into the parts of a .docx package and writes them into a zip file. A
 * Package object writes document.xml first. While it walks the paragraphs, it assigns relationship
 * ids to pictures and outside links and collects the image parts, which the relationships part and
 * the media list read afterwards. The styles part is the template's own styles part, when it
 * parses, with the document's other styles added. The content types, package relationships and
 * settings parts are fixed text, and writeDocx stores every part docxParts returns, pictures last,
 * in one new archive.
 */
#include "standins/word/DocxFile.h"

#include "standins/common/XmlText.h"
#include "standins/common/ZipEntry.h"

#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>

namespace bn::standins::word
{

namespace
{

constexpr const char* kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr const char* kR = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kWp = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
constexpr const char* kA = "http://schemas.openxmlformats.org/drawingml/2006/main";
constexpr const char* kPic = "http://schemas.openxmlformats.org/drawingml/2006/picture";
constexpr const char* kRelationships = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char* kImageType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
constexpr const char* kHyperlinkType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink";
constexpr long kEmuPerPixel = 9525; // at 96 dots per inch
constexpr int kTextWidth = 9026;    // twips between the margins of an A4 page

// A COLORREF keeps red in its low byte, so the bytes go out low to high to give RRGGBB: 0x0000FF
// gives FF0000. The top byte is ignored, and six digits plus the terminator fill the buffer.
std::string hexColor(uint32_t colorref)
{
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02X%02X%02X", colorref & 0xFF, (colorref >> 8) & 0xFF,
                  (colorref >> 16) & 0xFF);
    return buffer;
}

// A style's id: its name's letters and digits.
std::string styleId(std::u16string_view name)
{
    std::string id;
    for (char16_t c : name)
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) id += char(c);
    return id;
}

std::string xmlOf(const pugi::xml_document& document)
{
    // Saved as UTF-8 with no indenting, so each part is one unbroken run of XML.
    std::ostringstream out;
    document.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.str();
}

void setVal(pugi::xml_node node, const std::string& value)
{
    node.append_attribute("w:val") = value.c_str();
}

// A fill in a run's or a cell's properties.
void setShading(pugi::xml_node properties, uint32_t colorref)
{
    // A clear pattern with an automatic color leaves only the fill color showing.
    pugi::xml_node shd = properties.append_child("w:shd");
    shd.append_attribute("w:val") = "clear";
    shd.append_attribute("w:color") = "auto";
    shd.append_attribute("w:fill") = hexColor(colorref).c_str();
}

void writeRunFormat(pugi::xml_node run, const RunFormat& f)
{
    // Each property is optional, and only those that are set are written. w:sz counts half-points,
    // so 10.5 pt gives 21.5, written as 21, and 10.3 pt gives 21.1, also written as 21.
    pugi::xml_node pr = run.append_child("w:rPr");
    if (f.font) {
        pugi::xml_node fonts = pr.append_child("w:rFonts");
        const std::string name = xmlSafeUtf8(*f.font);
        // The same name goes into all four script slots, so every kind of text gets it.
        for (const char* a : {"w:ascii", "w:hAnsi", "w:cs", "w:eastAsia"})
            fonts.append_attribute(a) = name.c_str();
    }
    if (f.bold) setVal(pr.append_child("w:b"), *f.bold ? "1" : "0");
    if (f.italic) setVal(pr.append_child("w:i"), *f.italic ? "1" : "0");
    if (f.strike) setVal(pr.append_child("w:strike"), *f.strike ? "1" : "0");
    if (f.color) setVal(pr.append_child("w:color"), hexColor(*f.color));
    if (f.size) setVal(pr.append_child("w:sz"), std::to_string(long(*f.size * 2 + 0.5)));
    // Any underline style other than none is written as a single line.
    if (f.underline) setVal(pr.append_child("w:u"), *f.underline == wdUnderlineNone ? "none" : "single");
    if (f.shading) setShading(pr, *f.shading);
    // An empty w:rPr is taken off again, so unformatted runs carry no properties element.
    if (!pr.first_child()) run.remove_child(pr);
}

// Writes the XML parts for one document and keeps only a reference to it. documentXml must run
// before relationshipsXml and media, because they report the pictures and links that documentXml
// recorded.
class Package
{
  public:
    explicit Package(const WordDocument& document) : m_document(document) {}

    std::string documentXml();
    std::string stylesXml();
    std::string relationshipsXml();
    std::string coreXml();
    const std::vector<std::pair<std::string, const Picture*>>& media() const { return m_media; }

  private:
    void paragraph(pugi::xml_node body, const Paragraph& p);
    void table(pugi::xml_node body, const Table& t);
    pugi::xml_node hyperlink(pugi::xml_node para, const std::u16string& link);
    void picture(pugi::xml_node run, const Picture& picture);
    void tableOfContents(pugi::xml_node body, const TableOfContentsField& toc);
    // The id paragraphs use for a style: a template's own, else one made from the name.
    std::string styleIdOf(std::u16string_view name) const;

    const WordDocument& m_document;
    std::vector<std::pair<std::string, const Picture*>> m_media; // part name, picture
    std::map<const Picture*, std::string> m_ids;                 // picture -> relationship id
    std::vector<std::pair<std::string, std::string>> m_links;    // relationship id, outside target
    // Counts the drawings written, to number each one's id and name.
    int m_drawings = 0;
};

std::string Package::styleIdOf(std::u16string_view name) const
{
    const auto style = m_document.findStyle(name);
    return style && !style->templateId.empty() ? style->templateId : styleId(name);
}

void Package::picture(pugi::xml_node run, const Picture& pic)
{
    // operator[] adds an empty id the first time a picture is seen, so each Picture object gets
    // one relationship and one media part however many runs show it. The first becomes rIdImage1
    // and media/image1.png, or media/image1.jpeg when its type is jpeg.
    std::string& id = m_ids[&pic];
    if (id.empty()) {
        id = "rIdImage" + std::to_string(m_media.size() + 1);
        m_media.push_back(
            {"media/image" + std::to_string(m_media.size() + 1) + (pic.type == "jpeg" ? ".jpeg" : ".png"), &pic});
    }
    // Drawing numbers, unlike image ids, go up for every drawing, repeats included.
    const std::string number = std::to_string(++m_drawings);
    // Sizes are at least one pixel and are converted to EMU: 200 px gives 200 * 9525 = 1905000.
    const std::string cx = std::to_string(long(std::max(pic.width, 1)) * kEmuPerPixel);
    const std::string cy = std::to_string(long(std::max(pic.height, 1)) * kEmuPerPixel);
    pugi::xml_node inline_ = run.append_child("w:drawing").append_child("wp:inline");
    for (const char* d : {"distT", "distB", "distL", "distR"})
        inline_.append_attribute(d) = "0";
    pugi::xml_node extent = inline_.append_child("wp:extent");
    extent.append_attribute("cx") = cx.c_str();
    extent.append_attribute("cy") = cy.c_str();
    pugi::xml_node docPr = inline_.append_child("wp:docPr");
    docPr.append_attribute("id") = number.c_str();
    docPr.append_attribute("name") = ("Picture " + number).c_str();
    pugi::xml_node data = inline_.append_child("a:graphic").append_child("a:graphicData");
    data.append_attribute("uri") = kPic;
    pugi::xml_node pic_ = data.append_child("pic:pic");
    pugi::xml_node nv = pic_.append_child("pic:nvPicPr");
    pugi::xml_node cNvPr = nv.append_child("pic:cNvPr");
    cNvPr.append_attribute("id") = number.c_str();
    cNvPr.append_attribute("name") = ("Picture " + number).c_str();
    nv.append_child("pic:cNvPicPr");
    pugi::xml_node fill = pic_.append_child("pic:blipFill");
    // The blip names the image by relationship id, and relationshipsXml maps that same id to the
    // media part.
    fill.append_child("a:blip").append_attribute("r:embed") = id.c_str();
    fill.append_child("a:stretch").append_child("a:fillRect");
    pugi::xml_node sp = pic_.append_child("pic:spPr");
    pugi::xml_node xfrm = sp.append_child("a:xfrm");
    pugi::xml_node off = xfrm.append_child("a:off");
    off.append_attribute("x") = "0";
    off.append_attribute("y") = "0";
    pugi::xml_node ext = xfrm.append_child("a:ext");
    ext.append_attribute("cx") = cx.c_str();
    ext.append_attribute("cy") = cy.c_str();
    pugi::xml_node geometry = sp.append_child("a:prstGeom");
    geometry.append_attribute("prst") = "rect";
    geometry.append_child("a:avLst");
}

void Package::table(pugi::xml_node body, const Table& t)
{
    // Every table gets automatic width and single borders on all sides and between all cells.
    pugi::xml_node tbl = body.append_child("w:tbl");
    pugi::xml_node pr = tbl.append_child("w:tblPr");
    pugi::xml_node width = pr.append_child("w:tblW");
    width.append_attribute("w:w") = "0";
    width.append_attribute("w:type") = "auto";
    pugi::xml_node borders = pr.append_child("w:tblBorders");
    for (const char* side : {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"}) {
        pugi::xml_node border = borders.append_child(side);
        border.append_attribute("w:val") = "single";
        border.append_attribute("w:sz") = "4";
        border.append_attribute("w:space") = "0";
        border.append_attribute("w:color") = "auto";
    }
    // Taking at least one column keeps the division defined. The text width is split evenly, so
    // three columns get 9026 / 3 = 3008 twips each.
    const int columns = std::max(t.columns, 1);
    const int columnWidth = kTextWidth / columns;
    pugi::xml_node grid = tbl.append_child("w:tblGrid");
    for (int c = 0; c < columns; ++c)
        grid.append_child("w:gridCol").append_attribute("w:w") = std::to_string(columnWidth).c_str();
    for (const std::vector<TableCell>& row : t.rows) {
        pugi::xml_node tr = tbl.append_child("w:tr");
        for (const TableCell& cell : row) {
            pugi::xml_node tc = tr.append_child("w:tc");
            pugi::xml_node cellPr = tc.append_child("w:tcPr");
            pugi::xml_node w = cellPr.append_child("w:tcW");
            // A cell spanning several columns is as wide as they are together: a span of 2 at 3008
            // gives 6016.
            w.append_attribute("w:w") = std::to_string(columnWidth * cell.columnSpan).c_str();
            w.append_attribute("w:type") = "dxa";
            if (cell.columnSpan > 1) setVal(cellPr.append_child("w:gridSpan"), std::to_string(cell.columnSpan));
            // restart opens a vertical merge, and a bare w:vMerge carries it on in the cells
            // below.
            if (cell.verticalMerge == TableCell::Merge::First) setVal(cellPr.append_child("w:vMerge"), "restart");
            if (cell.verticalMerge == TableCell::Merge::Continued) cellPr.append_child("w:vMerge");
            if (cell.fill) setShading(cellPr, *cell.fill);
            for (const Paragraph& p : cell.paragraphs)
                paragraph(tc, p);
            // A cell ends with a paragraph.
            if (cell.paragraphs.empty() || cell.paragraphs.back().table) tc.append_child("w:p");
        }
    }
}

// The element a link's runs go in: a hyperlink to a place in the document by its name, or to an
// outside target by a relationship.
pugi::xml_node Package::hyperlink(pugi::xml_node para, const std::u16string& link)
{
    // A target starting with # is a bookmark name in the document and is written without the #.
    // Any other target gets a new relationship on each call, numbered rIdLink1, rIdLink2 and so
    // on.
    pugi::xml_node node = para.append_child("w:hyperlink");
    if (link.starts_with(u'#')) {
        node.append_attribute("w:anchor") = xmlSafeUtf8(std::u16string_view(link).substr(1)).c_str();
    } else {
        const std::string id = "rIdLink" + std::to_string(m_links.size() + 1);
        m_links.push_back({id, xmlSafeUtf8(link)});
        node.append_attribute("r:id") = id.c_str();
    }
    node.append_attribute("w:history") = "1";
    return node;
}

void Package::paragraph(pugi::xml_node body, const Paragraph& p)
{
    // A paragraph that holds a table is written as that table alone, with none of its own
    // properties or runs.
    if (p.table) {
        table(body, *p.table);
        return;
    }
    pugi::xml_node para = body.append_child("w:p");
    pugi::xml_node pr = para.append_child("w:pPr");
    // Every paragraph names its style, using the template's id when one exists.
    setVal(pr.append_child("w:pStyle"), styleIdOf(p.style));
    // The Alignment values index this table, so their order must follow left, center, right, both.
    static const char* const alignments[] = {"left", "center", "right", "both"};
    // Only a positive left indent is written. A negative first line becomes a hanging indent of
    // the same size, so -360 writes w:hanging 360.
    if (p.indent > 0 || p.firstLine != 0) {
        pugi::xml_node ind = pr.append_child("w:ind");
        if (p.indent > 0) ind.append_attribute("w:left") = std::to_string(p.indent).c_str();
        if (p.firstLine > 0) ind.append_attribute("w:firstLine") = std::to_string(p.firstLine).c_str();
        if (p.firstLine < 0) ind.append_attribute("w:hanging") = std::to_string(-p.firstLine).c_str();
    }
    if (p.alignment != Alignment::Left) setVal(pr.append_child("w:jc"), alignments[int(p.alignment)]);
    // Consecutive runs with the same link share one w:hyperlink, and a run with no link or a
    // different link ends it. For links x, x, none, x, the first two share one element and the
    // last gets a second one, with its own relationship if it points outside.
    pugi::xml_node link;
    const std::u16string* linkTarget = nullptr;
    for (const Run& r : p.runs) {
        if (r.link.empty()) {
            linkTarget = nullptr;
        } else if (!linkTarget || *linkTarget != r.link) {
            link = hyperlink(para, r.link);
            linkTarget = &r.link;
        }
        pugi::xml_node run = (linkTarget ? link : para).append_child("w:r");
        writeRunFormat(run, r.format);
        switch (r.kind) {
        case Run::Kind::Text: {
            pugi::xml_node t = run.append_child("w:t");
            t.append_attribute("xml:space") = "preserve";
            t.text() = xmlSafeUtf8(r.text).c_str();
            break;
        }
        case Run::Kind::LineBreak:
            run.append_child("w:br");
            break;
        case Run::Kind::PageBreak:
            run.append_child("w:br").append_attribute("w:type") = "page";
            break;
        case Run::Kind::Picture:
            // A picture run with no picture stays in the paragraph with no drawing.
            if (r.picture) picture(run, *r.picture);
            break;
        }
    }
}

// The field's code names the levels and styles it lists; its result lists the headings as they
// are now, each indented by its level, and the field is marked for an update when the file opens.
void Package::tableOfContents(pugi::xml_node body, const TableOfContentsField& toc)
{
    // For levels 1 to 3, with hyperlinks and added styles Title;1, the code reads TOC \o "1-3" \h
    // \z \t "Title,1" with a space before and after. Semicolons in the style list become commas.
    std::string code = " TOC";
    if (toc.useHeadingStyles) code += " \\o \"" + std::to_string(toc.upper) + "-" + std::to_string(toc.lower) + "\"";
    if (toc.hyperlinks) code += " \\h";
    code += " \\z";
    if (!toc.addedStyles.empty()) {
        std::u16string styles = toc.addedStyles;
        for (char16_t& c : styles)
            if (c == u';') c = u',';
        code += " \\t \"" + xmlSafeUtf8(styles) + "\"";
    }
    code += " ";

    std::vector<std::pair<LONG, std::u16string>> entries;
    // Every paragraph whose outline level, as outlineLevelOf reports it, lies from upper to lower
    // becomes an entry made of its text runs. Breaks and pictures add nothing.
    for (const Paragraph& p : m_document.paragraphs) {
        const LONG level = m_document.outlineLevelOf(p);
        if (level < toc.upper || level > toc.lower) continue;
        std::u16string text;
        for (const Run& r : p.runs)
            if (r.kind == Run::Kind::Text) text += r.text;
        entries.push_back({level, text});
    }
    // With no headings, one empty entry still carries the field's begin, code, separate and end.
    if (entries.empty()) entries.push_back({0, u""});

    auto fieldChar = [](pugi::xml_node para, const char* type) {
        pugi::xml_node c = para.append_child("w:r").append_child("w:fldChar");
        c.append_attribute("w:fldCharType") = type;
        if (std::string_view(type) == "begin") c.append_attribute("w:dirty") = "true";
    };
    // The first paragraph opens the field and holds its code, and the last closes it; a single
    // entry does both in one paragraph.
    for (size_t i = 0; i < entries.size(); ++i) {
        pugi::xml_node para = body.append_child("w:p");
        if (entries[i].first > 0) {
            pugi::xml_node ind = para.append_child("w:pPr").append_child("w:ind");
            // Each level below the first is indented 240 twips more, so level 3 starts at 480.
            ind.append_attribute("w:left") = std::to_string((entries[i].first - 1) * 240).c_str();
        }
        if (i == 0) {
            fieldChar(para, "begin");
            pugi::xml_node instr = para.append_child("w:r").append_child("w:instrText");
            instr.append_attribute("xml:space") = "preserve";
            instr.text() = code.c_str();
            fieldChar(para, "separate");
        }
        if (!entries[i].second.empty()) {
            pugi::xml_node t = para.append_child("w:r").append_child("w:t");
            t.append_attribute("xml:space") = "preserve";
            t.text() = xmlSafeUtf8(entries[i].second).c_str();
        }
        if (i + 1 == entries.size()) fieldChar(para, "end");
    }
}

std::string Package::documentXml()
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("w:document");
    root.append_attribute("xmlns:w") = kW;
    root.append_attribute("xmlns:r") = kR;
    root.append_attribute("xmlns:wp") = kWp;
    root.append_attribute("xmlns:a") = kA;
    root.append_attribute("xmlns:pic") = kPic;
    pugi::xml_node body = root.append_child("w:body");
    // A table of contents goes in front of the paragraph whose index it names, and several go in
    // the order they were added. One whose index is not below the paragraph count is not written.
    for (size_t i = 0; i < m_document.paragraphs.size(); ++i) {
        for (const TableOfContentsField& toc : m_document.tablesOfContents)
            if (toc.beforeParagraph == i) tableOfContents(body, toc);
        paragraph(body, m_document.paragraphs[i]);
    }
    // A4 portrait is 11906 by 16838 twips, with one-inch margins of 1440. The width left between
    // the margins, 11906 - 2880 = 9026, is kTextWidth.
    pugi::xml_node section = body.append_child("w:sectPr");
    pugi::xml_node size = section.append_child("w:pgSz");
    size.append_attribute("w:w") = "11906";
    size.append_attribute("w:h") = "16838";
    pugi::xml_node margins = section.append_child("w:pgMar");
    for (const char* side : {"w:top", "w:right", "w:bottom", "w:left"})
        margins.append_attribute(side) = "1440";
    return xmlOf(doc);
}

std::string Package::stylesXml()
{
    // A document made on a template keeps the template's styles part as it is, with the styles
    // made here added to it.
    pugi::xml_document doc;
    pugi::xml_node root;
    bool hasDefault = false;
    // When the template's styles parse, they are kept, and hasDefault records whether any element
    // directly under the root has an attribute whose name ends in default and reads true. An empty
    // or unparsable template gives a new styles part instead.
    if (!m_document.templateStyles.empty() &&
        doc.load_buffer(m_document.templateStyles.data(), m_document.templateStyles.size())) {
        root = doc.document_element();
        if (!root.attribute("xmlns:w")) root.append_attribute("xmlns:w") = kW;
        for (pugi::xml_node s : root.children())
            for (pugi::xml_attribute a : s.attributes())
                if (std::string_view(a.name()).ends_with("default") && a.as_bool()) hasDefault = true;
    } else {
        doc.reset();
        root = doc.append_child("w:styles");
        root.append_attribute("xmlns:w") = kW;
    }
    for (const auto& style : m_document.styles) {
        // Styles taken from the template are already in its part.
        if (!style->templateId.empty()) continue;
        const bool normal = style->name == u"Normal";
        pugi::xml_node s = root.append_child("w:style");
        s.append_attribute("w:type") = "paragraph";
        // Normal becomes the default only when the template has no default of its own; every other
        // style is marked custom.
        if (normal && !hasDefault)
            s.append_attribute("w:default") = "1";
        else if (!normal)
            s.append_attribute("w:customStyle") = "1";
        s.append_attribute("w:styleId") = styleId(style->name).c_str();
        setVal(s.append_child("w:name"), xmlSafeUtf8(style->name));
        if (!normal) {
            // Other styles build on Normal and are followed by it, under the template's id for
            // Normal when it has one.
            setVal(s.append_child("w:basedOn"), styleIdOf(u"Normal"));
            setVal(s.append_child("w:next"), styleIdOf(u"Normal"));
        }
        s.append_child("w:qFormat");
        // Outline levels 1 to 9 are stored counting from 0, so level 2 writes 1; level 10, body
        // text, writes nothing.
        if (style->outlineLevel >= 1 && style->outlineLevel <= 9)
            setVal(s.append_child("w:pPr").append_child("w:outlineLvl"), std::to_string(style->outlineLevel - 1));
        writeRunFormat(s, style->format);
    }
    return xmlOf(doc);
}

std::string Package::relationshipsXml()
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Relationships");
    root.append_attribute("xmlns") = kRelationships;
    auto add = [&](const std::string& id, const char* type, const std::string& target) {
        pugi::xml_node r = root.append_child("Relationship");
        r.append_attribute("Id") = id.c_str();
        r.append_attribute("Type") = type;
        r.append_attribute("Target") = target.c_str();
    };
    // The styles and settings relationships are always present, since those parts are always
    // written.
    add("rIdStyles", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles", "styles.xml");
    add("rIdSettings", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings", "settings.xml");
    // There is one image relationship per media part, under the same id the drawings use.
    for (const auto& [part, pic] : m_media)
        add(m_ids[pic], kImageType, part);
    for (const auto& [id, target] : m_links) {
        add(id, kHyperlinkType, target);
        // Links point outside the package.
        root.last_child().append_attribute("TargetMode") = "External";
    }
    return xmlOf(doc);
}

std::string Package::coreXml()
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("cp:coreProperties");
    root.append_attribute("xmlns:cp") = "http://schemas.openxmlformats.org/package/2006/metadata/core-properties";
    root.append_attribute("xmlns:dc") = "http://purl.org/dc/elements/1.1/";
    root.append_child("dc:title").text() = xmlSafeUtf8(m_document.title).c_str();
    return xmlOf(doc);
}

// The png and jpeg defaults cover the only two extensions that picture gives media parts.
constexpr const char* kContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Default Extension=\"png\" ContentType=\"image/png\"/>"
    "<Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "<Override PartName=\"/word/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
    "<Override PartName=\"/word/settings.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>"
    "<Override PartName=\"/docProps/core.xml\" "
    "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
    "</Types>";

constexpr const char* kPackageRelationships =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/>"
    "<Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
    "Target=\"docProps/core.xml\"/>"
    "</Relationships>";

// Fields are updated when the file opens, so the table of contents gets its page numbers.
constexpr const char* kSettings =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<w:settings xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
    "<w:updateFields w:val=\"true\"/></w:settings>";

} // namespace

std::vector<DocxPart> docxParts(const WordDocument& document)
{
    Package package(document);
    std::string body = package.documentXml(); // collects the pictures first
    // The list is built left to right, after documentXml, so relationshipsXml sees every picture
    // and link it recorded.
    std::vector<DocxPart> parts = {
        {"[Content_Types].xml", kContentTypes},
        {"_rels/.rels", kPackageRelationships},
        {"docProps/core.xml", package.coreXml()},
        {"word/document.xml", std::move(body)},
        {"word/styles.xml", package.stylesXml()},
        {"word/settings.xml", kSettings},
        {"word/_rels/document.xml.rels", package.relationshipsXml()},
    };
    // Image parts follow, each holding a picture's bytes.
    for (const auto& [part, pic] : package.media())
        parts.push_back({"word/" + part, pic->bytes.toStdString()});
    return parts;
}

bool writeDocx(const WordDocument& document, const std::string& path, std::string& error)
{
    const std::vector<DocxPart> parts = docxParts(document);
    // APPEND_STATUS_CREATE makes a new archive at the path.
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) {
        error = "the file " + path + " cannot be written";
        return false;
    }
    bool ok = true;
    // After the first failed entry no more are added, but the archive is still closed, and a
    // failed close also fails the write.
    for (const DocxPart& part : parts)
        ok = ok && addZipEntry(zip, part.name, part.bytes.data(), part.bytes.size());
    if (zipClose(zip, nullptr) != ZIP_OK) ok = false;
    // error is set only on failure and is left as it was on success.
    if (!ok) error = "the document cannot be written to " + path;
    return ok;
}

} // namespace bn::standins::word
