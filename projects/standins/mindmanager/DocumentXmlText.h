// A map's Document.xml as it inflates, held as UTF-8 text. MindManager writes it in UTF-8; XML
// allows UTF-16 as well, begun with its byte-order mark: such a text is converted as it comes, and
// its declaration then names UTF-8, so that the map saved again is what it declares.
#pragma once
#include "platform/xml/Utf16ToUtf8.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace bn::standins::mm
{

class DocumentXmlText
{
  public:
    // `expected`: the size the archive gives, room for which is taken at once.
    explicit DocumentXmlText(size_t expected) { m_utf8.reserve(expected); }

    // Appends the next piece; the UTF-8 text it makes comes back in `added`. False when the memory
    // for it cannot be had.
    bool append(const char* data, size_t size, std::string_view& added);
    // The whole text once every piece is in.
    std::string_view text();

  private:
    enum class Form { Unknown, Utf8, Utf16Le, Utf16Be };
    Form m_form = Form::Unknown;
    std::string m_head; // the first bytes, until there are two to tell the form by
    std::string m_utf8;
    xml::Utf16ToUtf8 m_wide;
    std::string m_swapped;     // a big-endian piece turned little-endian
    int m_oddByte = -1;        // a big-endian unit's first byte, at the end of a piece
    bool m_declared = false;   // the declaration names UTF-8
};

} // namespace bn::standins::mm
