/*
 * Keeps a note's tables within kMaxShownNoteCells cells in all. A scan of the raw text counts cell
 * tags first, and the XHTML is parsed only when that count exceeds the limit. Outermost tables are
 * then taken in document order: one whose cells, nested ones included, still fit the running total
 * is kept, and one that does not is replaced by paragraphs of its text, a row a line. The tree is
 * written back, or one notice paragraph stands for the whole note when it does not parse.
 */
#include "standins/mindmanager/NoteTableLimit.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <vector>

namespace bn::standins::mm
{

namespace
{

std::string_view localName(const char* name)
{
    const std::string_view n(name);
    // The part after the last colon, so a prefixed "h:td" is taken as "td".
    const size_t colon = n.rfind(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

bool named(const pugi::xml_node& node, std::string_view name)
{
    // Sizes are compared first, because this form of std::equal reads as many characters of `name`
    // as `local` holds.
    const std::string_view local = localName(node.name());
    return local.size() == name.size() &&
           std::equal(local.begin(), local.end(), name.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

bool isCell(const pugi::xml_node& node) { return named(node, "td") || named(node, "th"); }

// Cells in the XHTML, counted without parsing it: most notes have none.
size_t cellTags(std::string_view xhtml)
{
    size_t count = 0;
    for (size_t at = xhtml.find('<'); at != std::string_view::npos && at + 3 < xhtml.size();
         at = xhtml.find('<', at + 1)) {
        // Reads the two characters after each "<" in any case; "</td>" is not counted, since its
        // second character is "/".
        const char t = char(std::tolower(static_cast<unsigned char>(xhtml[at + 1]))), c = char(std::tolower(static_cast<unsigned char>(xhtml[at + 2])));
        // The next character must not be a letter or digit, so "<thead" is no cell while "<td>"
        // and "<TH " are; at + 3 < size keeps this read inside the text.
        if (t == 't' && (c == 'd' || c == 'h') && !std::isalnum(static_cast<unsigned char>(xhtml[at + 3]))) ++count;
    }
    return count;
}

// Every element under `node` that `want` picks, in document order, not descending into what `stop`
// picks (iterative: a hostile note may nest deep).
template <class Want, class Stop> std::vector<pugi::xml_node> descendants(const pugi::xml_node& node, Want want, Stop stop)
{
    std::vector<pugi::xml_node> found, pending;
    // Children are pushed last first, so that popping yields them in document order.
    for (pugi::xml_node c = node.last_child(); c; c = c.previous_sibling())
        pending.push_back(c);
    while (!pending.empty()) {
        const pugi::xml_node n = pending.back();
        pending.pop_back();
        if (n.type() != pugi::node_element) continue;
        // `want` is tested before `stop`, so a stopped node such as a table is itself returned and
        // only its inside is skipped; non-element nodes are neither returned nor entered.
        if (want(n)) found.push_back(n);
        if (stop(n)) continue;
        for (pugi::xml_node c = n.last_child(); c; c = c.previous_sibling())
            pending.push_back(c);
    }
    return found;
}

// The text under `node`, its pieces apart by a space.
std::string textOf(const pugi::xml_node& node)
{
    std::string text;
    std::vector<pugi::xml_node> pending{node};
    while (!pending.empty()) {
        const pugi::xml_node n = pending.back();
        pending.pop_back();
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
            // Example: "<td><b>a</b>b</td>" gives "a b"; no space is added after text that already
            // ends in one.
            if (!text.empty() && text.back() != ' ') text += ' ';
            text += n.value();
        }
        for (pugi::xml_node c = n.last_child(); c; c = c.previous_sibling())
            pending.push_back(c);
    }
    return text;
}

void addParagraph(pugi::xml_node& parent, const pugi::xml_node& before, const std::string& text)
{
    // Inserted before `before`, so paragraphs added in turn before the same table keep their call
    // order.
    pugi::xml_node p = parent.insert_child_before("p", before);
    p.append_attribute("style") = "white-space:pre-wrap"; // the tabs between the cells stay
    p.append_child(pugi::node_pcdata).set_value(text.c_str());
}

// The table's rows as lines of text, after a line saying why.
void showAsText(pugi::xml_node table)
{
    // Rows stop the descent, so rows of a table nested in a cell are not counted here; their text
    // joins the outer cell's through textOf.
    const std::vector<pugi::xml_node> rows =
        descendants(table, [](const pugi::xml_node& n) { return named(n, "tr"); },
                    [](const pugi::xml_node& n) { return named(n, "tr"); });
    size_t columns = 0;
    std::vector<std::string> lines;
    for (const pugi::xml_node& row : rows) {
        // columns is the widest row's count of cells.
        const std::vector<pugi::xml_node> cells = descendants(row, isCell, isCell);
        columns = std::max(columns, cells.size());
        std::string line;
        bool text = false;
        for (const pugi::xml_node& cell : cells) {
            const std::string t = textOf(cell);
            text = text || !t.empty();
            // Compares addresses within `cells`, so a tab goes before every cell but the first.
            if (&cell != &cells.front()) line += '\t';
            line += t;
        }
        // A row with no text in its cells is left out of the lines but still counts among the rows
        // the notice states.
        if (text) lines.push_back(std::move(line));
    }
    pugi::xml_node parent = table.parent();
    addParagraph(parent, table,
                 "[A table of " + std::to_string(rows.size()) + " rows and " + std::to_string(columns) +
                     " columns is too large to show; its text follows, a row a line.]");
    for (const std::string& line : lines)
        addParagraph(parent, table, line);
    // The table is removed only after its paragraphs are placed, since they are inserted relative
    // to it.
    parent.remove_child(table);
}

} // namespace

std::optional<std::string> limitNoteTables(std::string_view xhtml)
{
    // Notes with no more cell tags than the limit return nothing and are never parsed.
    if (cellTags(xhtml) <= kMaxShownNoteCells) return std::nullopt;
    pugi::xml_document doc;
    // On failure the whole note becomes this one paragraph, and none of its XHTML is kept.
    if (!doc.load_buffer(xhtml.data(), xhtml.size(), pugi::parse_default, pugi::encoding_utf8))
        return "<p>[The note's tables are too large to show, and its XHTML cannot be read.]</p>";
    const auto isTable = [](const pugi::xml_node& n) { return named(n, "table"); };
    size_t shown = 0;
    // Tables stop the search, so only outermost tables are listed; a nested table is counted, and
    // replaced, with the table around it.
    for (pugi::xml_node table : descendants(doc, isTable, isTable)) {
        const size_t cells = descendants(table, isCell, [](const pugi::xml_node&) { return false; }).size();
        // Greedy in document order: after one large table becomes text, a later, smaller one is
        // still kept when it fits the remaining count.
        if (shown + cells <= kMaxShownNoteCells) shown += cells;
        else showAsText(table);
    }
    std::ostringstream out;
    // Raw output with no indent and no XML declaration, so no whitespace is added between
    // elements.
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

} // namespace bn::standins::mm
