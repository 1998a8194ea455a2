/*
 * Rebuilds a saved workbook's first sheet from its package parts with pugixml. The constructor
 * reads the worksheet first and sets loaded only if it has a worksheet root. It then resolves
 * shared strings, hyperlink relationships, comments with their VML boxes, the cellXfs style table
 * and the core title into the public maps. Text and StyleOf look a cell up by its A1 reference and
 * fall back to an empty text or a default style.
 */
#include "XlsxSheet.h"

#include "support/OfficeExportFixture.h"

#include <regex>
#include <vector>

using bn::test::ReadPackageXml;

namespace
{

// A column's stored width holds the cell padding besides the characters it shows.
constexpr double kWidthPadding = 0.7109375;

// Turns a zero-based row and column into an A1 reference, building the letters from the right in
// base 26 with no zero digit. Column 27 gives c = 28, which yields first 'B' from 27 % 26; then c
// = 1 yields 'A', so the result is "AB". Row 0 gives "1".
std::string CellRef(int row, int column)
{
    std::string letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.insert(letters.begin(), char('A' + (c - 1) % 26));
    return letters + std::to_string(row + 1);
}

// The text of a string item: its <t>, or its runs' <t> joined.
std::string ItemText(const pugi::xml_node& item)
{
    // Plain items have one <t>; rich-text items spread their text over runs.
    if (pugi::xml_node t = item.child("t")) return t.text().get();
    std::string text;
    for (pugi::xml_node r : item.children("r"))
        text += r.child("t").text().get();
    return text;
}

} // namespace

XlsxSheet::XlsxSheet(const std::filesystem::path& file)
{
    const pugi::xml_document sheet = ReadPackageXml(file, "xl/worksheets/sheet1.xml");
    const pugi::xml_node worksheet = sheet.child("worksheet");
    // Without a worksheet, the object stays empty and loaded() is false.
    if (!worksheet) return;
    m_loaded = true;

    std::vector<std::string> strings;
    const pugi::xml_document shared = ReadPackageXml(file, "xl/sharedStrings.xml");
    // Kept in file order, since a shared-string cell's value is an index into this list.
    for (pugi::xml_node si : shared.child("sst").children("si"))
        strings.push_back(ItemText(si));

    for (pugi::xml_node col : worksheet.child("cols").children("col"))
        for (int c = col.attribute("min").as_int(); c <= col.attribute("max").as_int(); ++c)
            columnWidths[c] = col.attribute("width").as_double() - kWidthPadding;
    for (pugi::xml_node row : worksheet.child("sheetData").children("row")) {
        // Only rows with a nonzero outline level are recorded.
        if (int level = row.attribute("outlineLevel").as_int()) outlineLevels[row.attribute("r").as_int()] = level;
        for (pugi::xml_node c : row.children("c")) {
            XlsxCell cell;
            cell.style = c.attribute("s").as_int();
            cell.hasFormula = bool(c.child("f"));
            const std::string type = c.attribute("t").as_string();
            if (type == "s") {
                const size_t index = c.child("v").text().as_uint();
                // An index past the end of the table gives empty text, still counted as a string
                // cell.
                cell.text = index < strings.size() ? strings[index] : std::string();
                cell.isText = true;
            } else if (type == "inlineStr") {
                cell.text = ItemText(c.child("is"));
                cell.isText = true;
            } else {
                // Numbers and other values keep their raw <v> text and are not string cells.
                cell.text = c.child("v").text().get();
            }
            cells[c.attribute("r").as_string()] = cell;
        }
    }

    const pugi::xml_document rels = ReadPackageXml(file, "xl/worksheets/_rels/sheet1.xml.rels");
    std::map<std::string, std::string> targets;
    for (pugi::xml_node rel : rels.child("Relationships").children("Relationship"))
        targets[rel.attribute("Id").as_string()] = rel.attribute("Target").as_string();
    for (pugi::xml_node link : worksheet.child("hyperlinks").children("hyperlink"))
        hyperlinks[link.attribute("ref").as_string()] = targets[link.attribute("r:id").as_string()];

    const pugi::xml_document notes = ReadPackageXml(file, "xl/comments1.xml");
    for (pugi::xml_node comment : notes.child("comments").child("commentList").children("comment"))
        comments[comment.attribute("ref").as_string()] = ItemText(comment.child("text"));
    // The boxes are shapes of the sheet's drawing, each naming the cell it belongs to.
    const pugi::xml_document vml = ReadPackageXml(file, "xl/drawings/vmlDrawing1.vml");
    const std::regex size(R"(width:([0-9.]+)pt;height:([0-9.]+)pt)");
    for (pugi::xml_node shape : vml.child("xml").children("v:shape")) {
        const pugi::xml_node data = shape.child("x:ClientData");
        const std::string style = shape.attribute("style").as_string();
        std::smatch m;
        // Shapes without client data, or without both a width and a height in points, are skipped.
        if (!data || !std::regex_search(style, m, size)) continue;
        // The anchor row and column are zero-based, hence CellRef.
        commentBoxes[CellRef(data.child("x:Row").text().as_int(), data.child("x:Column").text().as_int())] = {
            std::stod(m[1]), std::stod(m[2])};
    }

    const pugi::xml_document styles = ReadPackageXml(file, "xl/styles.xml");
    const pugi::xml_node root = styles.child("styleSheet");
    std::vector<pugi::xml_node> fonts, fills;
    for (pugi::xml_node f : root.child("fonts").children("font"))
        fonts.push_back(f);
    for (pugi::xml_node f : root.child("fills").children("fill"))
        fills.push_back(f);
    int index = 0;
    // A cell's s attribute is the position of its xf in this list, counted from 0.
    for (pugi::xml_node xf : root.child("cellXfs").children("xf")) {
        XlsxStyle s;
        const size_t fontId = xf.attribute("fontId").as_uint();
        // An out-of-range font id or fill id leaves that part of the style at its defaults.
        if (fontId < fonts.size()) {
            const pugi::xml_node f = fonts[fontId];
            s.font = f.child("name").attribute("val").as_string();
            s.size = f.child("sz").attribute("val").as_double();
            s.bold = bool(f.child("b"));
            s.italic = bool(f.child("i"));
            s.underline = bool(f.child("u"));
            s.strike = bool(f.child("strike"));
            s.color = f.child("color").attribute("rgb").as_string();
        }
        const size_t fillId = xf.attribute("fillId").as_uint();
        if (fillId < fills.size()) {
            const pugi::xml_node p = fills[fillId].child("patternFill");
            // Only solid pattern fills have a colour, and their foreground colour is the fill.
            if (std::string(p.attribute("patternType").as_string()) == "solid")
                s.fill = p.child("fgColor").attribute("rgb").as_string();
        }
        m_styles[index++] = s;
    }

    const pugi::xml_document core = ReadPackageXml(file, "docProps/core.xml");
    title = core.child("cp:coreProperties").child("dc:title").text().get();
}

std::string XlsxSheet::Text(const std::string& ref) const
{
    auto it = cells.find(ref);
    return it == cells.end() ? std::string() : it->second.text;
}

XlsxStyle XlsxSheet::StyleOf(const std::string& ref) const
{
    auto it = cells.find(ref);
    // A missing cell counts as style 0.
    const int style = it == cells.end() ? 0 : it->second.style;
    auto s = m_styles.find(style);
    return s == m_styles.end() ? XlsxStyle() : s->second;
}
