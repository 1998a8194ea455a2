#include "standins/mindmanager/NotePieces.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace bn::standins::mm
{

namespace
{

// An element Qt's reader takes as `name`: a name with a prefix is none it knows.
bool named(const pugi::xml_node& node, std::string_view name)
{
    const std::string_view own = node.name();
    return std::equal(own.begin(), own.end(), name.begin(), name.end(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

bool contains(std::string_view text, std::string_view word)
{
    return std::search(text.begin(), text.end(), word.begin(), word.end(),
                       [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }) != text.end();
}

bool blank(std::string_view text)
{
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// A paragraph of text and inline elements alone that shows something: it makes one block, which no
// list or table is in (Qt's reader makes no block of an empty one, or one block of several).
bool plainParagraph(const pugi::xml_node& node)
{
    if (!named(node, "p")) return false;
    static constexpr std::string_view kInline[] = {"span",   "a",   "b",      "i",    "u",     "s",
                                                   "strike", "em",  "strong", "font", "br",    "img",
                                                   "sub",    "sup", "code",   "tt",   "small", "big"};
    bool shows = false;
    std::vector<pugi::xml_node> pending{node};
    while (!pending.empty()) {
        const pugi::xml_node n = pending.back();
        pending.pop_back();
        shows = shows || !blank(n.value()) || named(n, "img"); // an element holds its first text (parse_embed_pcdata)
        for (pugi::xml_node child = n.first_child(); child; child = child.next_sibling()) {
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
                shows = shows || !blank(child.value());
            if (child.type() != pugi::node_element) continue;
            if (std::none_of(std::begin(kInline), std::end(kInline),
                             [&](std::string_view name) { return named(child, name); }))
                return false;
            pending.push_back(child);
        }
    }
    return shows;
}

// Whether a style of the notes may tie an element to others before it, said outright or in escapes:
// a block's user state (which ties a list to one anywhere before it), a way to display an element
// (a paragraph shown inline goes on in the next), or a style sheet's selector of an element by its
// siblings ("p + p", "p ~ p").
bool tiesElements(const pugi::xml_node& root)
{
    const auto states = [](std::string_view css) {
        return contains(css, "user-state") || contains(css, "display") || contains(css, "\\");
    };
    std::vector<pugi::xml_node> pending{root};
    while (!pending.empty()) {
        const pugi::xml_node node = pending.back();
        pending.pop_back();
        if (named(node, "style")) {
            std::string sheet = node.value(); // its first text (parse_embed_pcdata), then the others
            for (pugi::xml_node text = node.first_child(); text; text = text.next_sibling())
                if (text.type() == pugi::node_pcdata || text.type() == pugi::node_cdata) sheet += text.value();
            if (states(sheet) || sheet.find_first_of("+~") != std::string::npos) return true;
        }
        for (const pugi::xml_attribute a : node.attributes())
            if (contains(a.name(), "style") && states(a.value())) return true;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
            if (child.type() == pugi::node_element) pending.push_back(child);
    }
    return false;
}

// Whether `prolog` (what comes before the root element) is markup alone: declarations, processing
// instructions, comments and blanks. Each piece opens with it.
bool markupAlone(std::string_view prolog)
{
    while (!(prolog = prolog.substr(std::min(prolog.size(), prolog.find_first_not_of(" \t\r\n")))).empty()) {
        const std::string_view end = prolog.starts_with("<?")                                                 ? "?>"
                                     : prolog.starts_with("<!--")                                             ? "-->"
                                     : prolog.starts_with("<!") && prolog.find('[') == std::string_view::npos ? ">"
                                                                                                              : "";
        const size_t at = end.empty() ? std::string_view::npos : prolog.find(end, 2);
        if (at == std::string_view::npos) return false;
        prolog.remove_prefix(at + end.size());
    }
    return true;
}

// Whether the notes end with the root's end tag and blanks alone: the last piece would carry anything
// after it into a read of its own (where the whole notes' parse drops it, a piece's may not).
bool endsWithRoot(std::string_view xhtml, const pugi::xml_node& root)
{
    const size_t close = xhtml.find_last_of('>');
    if (close == std::string_view::npos || !blank(xhtml.substr(close + 1))) return false;
    const size_t open = xhtml.rfind("</", close);
    if (open == std::string_view::npos) return false;
    std::string_view name = xhtml.substr(open + 2, close - open - 2);
    name = name.substr(0, name.find_last_not_of(" \t\r\n") + 1);
    return name == root.name();
}

// Whether what opens each piece within the root, before the top level's own elements, shows nothing:
// a head of a style sheet, a title and the like, and no text.
bool headAlone(const pugi::xml_node& root, const pugi::xml_node& top)
{
    if (top == root) return true;
    if (*root.value()) return false; // its first text (parse_embed_pcdata)
    for (pugi::xml_node child = root.first_child(); child != top; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) return false;
        if (child.type() != pugi::node_element) continue;
        if (!named(child, "head") || *child.value()) return false;
        for (pugi::xml_node part = child.first_child(); part; part = part.next_sibling())
            if (part.type() == pugi::node_pcdata || part.type() == pugi::node_cdata ||
                (part.type() == pugi::node_element && !named(part, "style") && !named(part, "title") &&
                 !named(part, "meta") && !named(part, "link")))
                return false;
    }
    return true;
}

} // namespace

NotePieces::NotePieces(std::string_view xhtml, size_t blocks) : m_xhtml(xhtml)
{
    // Two pieces or more take that many elements at least: notes of fewer are not parsed for it.
    blocks = std::max<size_t>(blocks, 1);
    if (size_t(std::count(xhtml.begin(), xhtml.end(), '<')) < 2 * blocks) return;
    pugi::xml_document doc;
    // A paragraph's text in the paragraph's node: half the nodes.
    if (!doc.load_buffer(xhtml.data(), xhtml.size(), pugi::parse_default | pugi::parse_embed_pcdata,
                         pugi::encoding_utf8))
        return;
    const pugi::xml_node root = doc.document_element();
    pugi::xml_node top = root;
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element && named(child, "body")) top = child;
    const ptrdiff_t rootName = root.offset_debug();
    if (rootName < 1 || !markupAlone(xhtml.substr(0, size_t(rootName) - 1)) || !endsWithRoot(xhtml, root) ||
        !headAlone(root, top) || tiesElements(root))
        return;
    if (*top.value()) return; // text of the top level's own would go with a piece
    std::vector<size_t> cuts;
    size_t inPiece = 0;
    pugi::xml_node before;
    for (pugi::xml_node child = top.first_child(); child; before = child, child = child.next_sibling()) {
        if (child.type() != pugi::node_element) return;
        const ptrdiff_t name = child.offset_debug();
        if (name < 1 || size_t(name) > xhtml.size() || xhtml[size_t(name) - 1] != '<') return;
        const size_t begins = size_t(name) - 1;
        if (!before)
            m_opening = begins;
        else if (inPiece >= blocks && plainParagraph(before) && plainParagraph(child)) {
            cuts.push_back(begins);
            inPiece = 0;
        }
        ++inPiece;
    }
    if (cuts.empty()) return;
    for (pugi::xml_node node = top; node.type() == pugi::node_element; node = node.parent())
        m_closing += "</" + std::string(node.name()) + ">";
    m_cuts = std::move(cuts);
}

std::string NotePieces::piece(size_t i) const
{
    const size_t from = i == 0 ? 0 : m_cuts[i - 1];
    const size_t to = i < m_cuts.size() ? m_cuts[i] : m_xhtml.size();
    std::string text;
    text.reserve((i == 0 ? 0 : m_opening) + (to - from) + m_closing.size());
    if (i > 0) text.append(m_xhtml.substr(0, m_opening));
    text.append(m_xhtml.substr(from, to - from));
    if (i < m_cuts.size()) text += m_closing;
    return text;
}

} // namespace bn::standins::mm
