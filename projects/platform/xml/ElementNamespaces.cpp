#include "platform/xml/ElementNamespaces.h"

#include <algorithm>
#include <unordered_map>

namespace bn::xml
{

namespace
{

constexpr std::string_view kXmlns = "xmlns";

// The prefix an attribute declares ("" for the default namespace); false for other attributes.
bool declaredPrefix(std::string_view attribute, std::string_view& prefix)
{
    if (!attribute.starts_with(kXmlns)) return false;
    if (attribute.size() == kXmlns.size()) {
        prefix = {};
        return true;
    }
    if (attribute[kXmlns.size()] != ':') return false;
    prefix = attribute.substr(kXmlns.size() + 1);
    return true;
}

} // namespace

ElementNamespaces::ElementNamespaces(const pugi::xml_node& root, const Bindings& outer, const Bindings& pinned)
{
    uris_.emplace_back();
    // The namespaces by text; the bindings in scope as a stack of namespaces per prefix.
    std::unordered_map<std::string_view, uint32_t> ids{{std::string_view(), 0}};
    std::unordered_map<std::string_view, std::vector<uint32_t>> scope;
    const auto idOf = [&](std::string_view uri) {
        const auto [it, added] = ids.emplace(uri, uint32_t(uris_.size()));
        if (added) uris_.emplace_back(uri);
        return it->second;
    };
    for (const auto& [prefix, uri] : outer)
        scope[prefix].push_back(idOf(uri));

    // Depth first without recursion; each element's declarations are undone once its subtree is done.
    struct Open {
        pugi::xml_node element;
        std::vector<std::string_view> declared;
        bool unpins = false; // declares a pinned prefix for another namespace
    };
    std::vector<Open> open;
    size_t unpinned = 0; // open elements that unpin
    const auto enter = [&](const pugi::xml_node& element) {
        Open o{element, {}};
        for (const pugi::xml_attribute a : element.attributes()) {
            std::string_view prefix;
            if (!declaredPrefix(a.name(), prefix)) continue;
            scope[prefix].push_back(idOf(a.value()));
            o.declared.push_back(prefix);
            for (const auto& [p, uri] : pinned)
                if (p == prefix && uri != a.value() && element != root) o.unpins = true;
        }
        unpinned += o.unpins ? 1 : 0;
        const auto bound = scope.find(prefixOf(element.name()));
        const uint32_t id = unpinned > 0 || bound == scope.end() || bound->second.empty() ? 0 : bound->second.back();
        elements_.emplace_back(element.internal_object(), id);
        open.push_back(std::move(o));
    };
    const auto leave = [&] {
        for (const std::string_view prefix : open.back().declared)
            scope[prefix].pop_back();
        unpinned -= open.back().unpins ? 1 : 0;
        open.pop_back();
    };
    const auto firstElement = [](pugi::xml_node n) {
        while (n && n.type() != pugi::node_element)
            n = n.next_sibling();
        return n;
    };
    if (root.type() != pugi::node_element) return;
    enter(root);
    while (!open.empty()) {
        if (const pugi::xml_node child = firstElement(open.back().element.first_child())) {
            enter(child);
            continue;
        }
        // No (more) children: leave elements until one has a next sibling.
        while (!open.empty()) {
            const pugi::xml_node done = open.back().element;
            leave();
            if (open.empty()) break;
            if (const pugi::xml_node next = firstElement(done.next_sibling())) {
                enter(next);
                break;
            }
        }
    }
    std::sort(elements_.begin(), elements_.end());
}

std::string_view ElementNamespaces::of(const pugi::xml_node& element) const
{
    const void* key = element.internal_object();
    const auto it = std::lower_bound(elements_.begin(), elements_.end(), std::pair<const void*, uint32_t>(key, 0));
    if (it == elements_.end() || it->first != key) return {};
    return uris_[it->second];
}

bool ElementNamespaces::is(const pugi::xml_node& element, std::string_view uri, std::string_view local) const
{
    return element.type() == pugi::node_element && localName(element.name()) == local && !uri.empty() &&
           of(element) == uri;
}

pugi::xml_node ElementNamespaces::child(const pugi::xml_node& parent, std::string_view uri,
                                        std::string_view local) const
{
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
        if (is(c, uri, local)) return c;
    return {};
}

pugi::xml_node ElementNamespaces::nextSibling(const pugi::xml_node& element, std::string_view uri,
                                              std::string_view local) const
{
    for (pugi::xml_node c = element.next_sibling(); c; c = c.next_sibling())
        if (is(c, uri, local)) return c;
    return {};
}

std::string_view localName(std::string_view qualified)
{
    const size_t colon = qualified.find(':');
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

std::string_view prefixOf(std::string_view qualified)
{
    const size_t colon = qualified.find(':');
    return colon == std::string_view::npos ? std::string_view() : qualified.substr(0, colon);
}

std::string qualifiedName(std::string_view prefix, std::string_view local)
{
    if (prefix.empty()) return std::string(local);
    std::string name;
    name.reserve(prefix.size() + 1 + local.size());
    return name.append(prefix).append(1, ':').append(local);
}

} // namespace bn::xml
