// A topic element as the map editor's automation gives it, for the tests of the adapters' XML editors.
#pragma once

#include "platform/com/Bstr.h"

#include <string>
#include <string_view>

namespace bn::test::topicxml
{

// The OId of {00112233-4455-6677-8899-AABBCCDDEEFF}, and a topic element's start tag naming it.
inline const std::u16string kOid = u"MyIRAFVEd2aImaq7zN3u/w==";
inline const std::u16string kGuid = u"{00112233-4455-6677-8899-AABBCCDDEEFF}";
inline const std::u16string kStart = u"<ap:Topic OId=\"" + kOid +
                                     u"\" xmlns:ap=\"http://schemas.mindjet.com/MindManager/Application/2003\" "
                                     u"xmlns:cor=\"http://schemas.mindjet.com/MindManager/Core/2003\"";

inline std::u16string topic(std::u16string_view inner)
{
    return kStart + u">" + std::u16string(inner) + u"</ap:Topic>";
}

inline std::string utf8(std::u16string_view text) { return bn::com::utf16ToUtf8(text); }

} // namespace bn::test::topicxml
