// The namespace of every element of a parsed document, resolved once from the declarations in
// scope (xmlns and xmlns:prefix on the element and its ancestors), so that a reader tells elements
// by namespace and local name, whatever prefix the writer chose and whether it used the default
// namespace. Lookups cost a binary search, however deep the element lies.
#pragma once
#include <pugixml.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bn::xml
{

// The part of a qualified name after its prefix, and the prefix ("" without one).
std::string_view localName(std::string_view qualified);
std::string_view prefixOf(std::string_view qualified);
// "prefix:local", or `local` alone for the default namespace (an empty prefix).
std::string qualifiedName(std::string_view prefix, std::string_view local);

class ElementNamespaces
{
  public:
    // Prefix ("" for the default namespace) and namespace.
    using Bindings = std::vector<std::pair<std::string, std::string>>;

    ElementNamespaces() = default;
    // The elements of `root` and below. `outer` are the bindings in scope around it, as where a
    // fragment is to be put; the document's own declarations override them. `pinned` are bindings
    // a writer relies on when it adds elements below the root (the root's own declarations it may
    // set aside for those of the place it writes to): an element below the root that declares one
    // of those prefixes for another namespace is, with all below it, in no namespace here, as what
    // a writer added into it would not read back the same.
    explicit ElementNamespaces(const pugi::xml_node& root, const Bindings& outer = {}, const Bindings& pinned = {});

    // The element's namespace; empty when its prefix (or, without one, the default) is bound to
    // none or to "", and for an element that was not resolved.
    std::string_view of(const pugi::xml_node& element) const;
    bool is(const pugi::xml_node& element, std::string_view uri, std::string_view local) const;
    // The first child element, or the next sibling element, of that namespace and local name.
    pugi::xml_node child(const pugi::xml_node& parent, std::string_view uri, std::string_view local) const;
    pugi::xml_node nextSibling(const pugi::xml_node& element, std::string_view uri, std::string_view local) const;

  private:
    std::vector<std::pair<const void*, uint32_t>> elements_; // by node, sorted; index into uris_
    std::vector<std::string> uris_;                          // uris_[0] is "" (no namespace)
};

} // namespace bn::xml
