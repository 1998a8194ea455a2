/*
 * Gathers Document.xml as its pieces arrive and settles the form from the first two bytes. UTF-8
 * is appended as it is; UTF-16 little-endian goes through the converter; big-endian is
 * byte-swapped first. Each append reports the UTF-8 it added. text() returns the whole text and,
 * for converted text, rewrites the declared encoding in place once.
 */
#include "standins/mindmanager/DocumentXmlText.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace bn::standins::mm
{

bool DocumentXmlText::append(const char* data, size_t size, std::string_view& added)
{
    added = {};
    if (m_form == Form::Unknown) {
        // The form is told by the first two bytes, whatever pieces they come in.
        m_head.append(data, size);
        // A single byte is held until a second one comes; nothing is reported as added yet.
        if (m_head.size() < 2) return true;
        const auto* b = reinterpret_cast<const unsigned char*>(m_head.data());
        m_form = b[0] == 0xFF && b[1] == 0xFE ? Form::Utf16Le : b[0] == 0xFE && b[1] == 0xFF ? Form::Utf16Be : Form::Utf8;
        const std::string head = std::move(m_head);
        // A moved-from string is left in an unspecified state, so it is cleared before any reuse.
        m_head.clear();
        const size_t mark = m_form == Form::Utf8 ? 0 : 2;
        // The held bytes are replayed with the form now known. The two-byte mark is dropped for
        // UTF-16; UTF-8 text keeps both bytes.
        return append(head.data() + mark, head.size() - mark, added);
    }
    if (m_form == Form::Utf8) {
        const size_t before = m_utf8.size();
        m_utf8.append(data, size);
        added = std::string_view(m_utf8).substr(before);
        return true;
    }
    if (m_form == Form::Utf16Be) {
        m_swapped.clear();
        if (m_oddByte >= 0) m_swapped += char(m_oddByte);
        m_swapped.append(data, size);
        // An odd byte at the end of a piece waits for the next piece, so a swap never splits a
        // unit: pieces of 3 and 1 bytes swap bytes 0–1 first, then bytes 2–3.
        m_oddByte = m_swapped.size() % 2 ? static_cast<unsigned char>(m_swapped.back()) : -1;
        if (m_oddByte >= 0) m_swapped.pop_back();
        for (size_t i = 0; i + 1 < m_swapped.size(); i += 2)
            std::swap(m_swapped[i], m_swapped[i + 1]);
        data = m_swapped.data();
        size = m_swapped.size();
    }
    const size_t before = m_wide.size();
    if (!m_wide.append(data, size)) return false;
    // `added` is what the converter's output grew by during this call.
    added = std::string_view(m_wide.data() + before, m_wide.size() - before);
    return true;
}

std::string_view DocumentXmlText::text()
{
    if (m_form == Form::Unknown) return m_head; // a byte at most
    if (m_form == Form::Utf8) return m_utf8;
    // The converter's buffer is edited in place, so a large text is not copied.
    char* text = const_cast<char*>(m_wide.data());
    const std::string_view whole(text, m_wide.size());
    // The declaration's encoding ("UTF-16") becomes UTF-8 in as many bytes: `encoding="UTF-8" `.
    if (!m_declared && whole.starts_with("<?xml")) {
        // Set once an XML declaration is seen, whether or not it names an encoding.
        m_declared = true;
        const std::string_view declaration = whole.substr(0, whole.find("?>"));
        const size_t name = declaration.find("encoding");
        const size_t open = declaration.find_first_of("\"'", name);
        const size_t close = open == std::string_view::npos ? open : declaration.find(declaration[open], open + 1);
        // Only a value of five or more characters that begins with UTF (any case) is rewritten, so
        // "UTF-8" and a quote fit into it. For encoding="UTF-16", "UTF-8" fills the first five
        // bytes, the sixth becomes the quote, and the old closing quote becomes a blank.
        if (name != std::string_view::npos && close != std::string_view::npos && close - open - 1 >= 5 &&
            strncasecmp(text + open + 1, "UTF", 3) == 0) {
            char* value = text + open + 1;
            const char quote = declaration[open];
            std::memcpy(value, "UTF-8", 5);
            value[5] = quote;
            std::fill(value + 6, text + close + 1, ' ');
        }
    }
    return whole;
}

} // namespace bn::standins::mm
