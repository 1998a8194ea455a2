#include "common/SetNodeAttribute.h"
#include "platform/com/Bstr.h"

#include <string>

bool SetNodeAttribute(pugi::xml_node element, std::u16string_view name, std::u16string_view value)
{
    if (element.type() != pugi::node_element || name.empty())
        return false;
    const std::string key = bn::com::utf16ToUtf8(name);
    const std::string text = bn::com::utf16ToUtf8(value);
    pugi::xml_attribute attribute = element.attribute(key.c_str());
    if (!attribute)
        attribute = element.append_attribute(key.c_str());
    return attribute && attribute.set_value(text.c_str());
}
