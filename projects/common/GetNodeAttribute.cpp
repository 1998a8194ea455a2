#include "common/GetNodeAttribute.h"

#include <string>

bn::com::CComBSTR GetNodeAttribute(pugi::xml_node element, std::u16string_view name)
{
    const std::string key = bn::com::utf16ToUtf8(name);
    const pugi::xml_attribute attribute = element.attribute(key.c_str());
    return bn::com::CComBSTR(std::string_view(attribute ? attribute.value() : ""));
}
