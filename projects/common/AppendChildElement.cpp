#include "common/AppendChildElement.h"
#include "platform/com/Bstr.h"

#include <cstring>
#include <string>

namespace {

constexpr const char* kNamespace = "Parameters";

// The namespace bound to `declaration` ("xmlns" or "xmlns:prefix") where `node` stands; null when
// none is.
const char* namespaceInScope(pugi::xml_node node, const std::string& declaration)
{
    for (; node; node = node.parent()) {
        if (node.type() != pugi::node_element)
            continue;
        if (const pugi::xml_attribute a = node.attribute(declaration.c_str()))
            return a.value();
    }
    return nullptr;
}

} // namespace

pugi::xml_node AppendChildElement(pugi::xml_node parent, std::u16string_view name)
{
    if (name.empty())
        return {};
    const std::string tag = bn::com::utf16ToUtf8(name);
    pugi::xml_node child = parent.append_child(pugi::node_element);
    if (!child)
        return {};
    child.set_name(tag.c_str());
    const size_t colon = tag.find(':');
    const std::string declaration = colon == std::string::npos ? "xmlns" : "xmlns:" + tag.substr(0, colon);
    const char* bound = namespaceInScope(parent, declaration);
    if (!bound || std::strcmp(bound, kNamespace) != 0)
        child.append_attribute(declaration.c_str()).set_value(kNamespace);
    return child;
}
