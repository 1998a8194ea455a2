#include "bndoc/JsonWriter.h"

#include "platform/com/Bstr.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace
{

// What a sink is handed at a time, and the UTF-16 units of a long text converted at a time.
constexpr size_t kPiece = 64 * 1024;
// Levels deeper than this are indented no further: a map nested a thousand levels deep would
// otherwise be written as megabytes of blanks.
constexpr size_t kMostIndentedLevels = 32;

} // namespace

void JsonWriter::Flush()
{
    if (!m_sink || m_text.empty()) return;
    m_sink(m_text);
    m_text.clear();
}

void JsonWriter::HandOnFull()
{
    if (m_text.size() >= kPiece) Flush();
}

void JsonWriter::NewLine()
{
    m_text += '\n';
    m_text.append(2 * std::min(m_levels.size(), kMostIndentedLevels), ' ');
}

void JsonWriter::BeforeValue()
{
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_levels.empty()) return;
    Level& level = m_levels.back();
    if (level.members++ > 0) m_text += level.inlined ? ", " : ",";
    if (!level.inlined) NewLine();
}

void JsonWriter::Key(std::string_view name)
{
    BeforeValue();
    Quoted(name);
    m_text += ": ";
    m_afterKey = true;
}

void JsonWriter::BeginObject()
{
    BeforeValue();
    m_text += '{';
    const bool inlined = !m_levels.empty() && m_levels.back().inlined;
    m_levels.push_back({true, inlined});
}

void JsonWriter::BeginArray(bool inlined)
{
    BeforeValue();
    m_text += '[';
    inlined = inlined || (!m_levels.empty() && m_levels.back().inlined);
    m_levels.push_back({false, inlined});
}

void JsonWriter::Close(char bracket)
{
    const Level level = m_levels.back();
    m_levels.pop_back();
    if (level.members > 0 && !level.inlined) NewLine();
    m_text += bracket;
    if (m_levels.empty()) m_text += '\n';
}

void JsonWriter::EndObject()
{
    Close('}');
}

void JsonWriter::EndArray()
{
    Close(']');
}

void JsonWriter::Quoted(std::string_view utf8)
{
    m_text += '"';
    Escaped(utf8);
    m_text += '"';
}

void JsonWriter::Escaped(std::string_view utf8)
{
    for (const char c : utf8) {
        switch (c) {
        case '"':
            m_text += "\\\"";
            break;
        case '\\':
            m_text += "\\\\";
            break;
        case '\n':
            m_text += "\\n";
            break;
        case '\r':
            m_text += "\\r";
            break;
        case '\t':
            m_text += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                m_text += escaped;
            } else {
                m_text += c;
            }
        }
    }
    HandOnFull();
}

void JsonWriter::String(std::u16string_view text)
{
    BeforeValue();
    m_text += '"';
    // A piece at a time, never parting the two halves of a surrogate pair.
    while (!text.empty()) {
        size_t n = std::min(text.size(), kPiece);
        if (n < text.size() && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
        Escaped(bn::com::utf16ToUtf8(text.substr(0, n)));
        text.remove_prefix(n);
    }
    m_text += '"';
}

void JsonWriter::Number(double value)
{
    if (!std::isfinite(value)) {
        Null();
        return;
    }
    BeforeValue();
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    m_text.append(buffer, r.ptr);
}

void JsonWriter::Integer(int64_t value)
{
    BeforeValue();
    char buffer[24];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    m_text.append(buffer, r.ptr);
}

void JsonWriter::Bool(bool value)
{
    BeforeValue();
    m_text += value ? "true" : "false";
}

void JsonWriter::Null()
{
    BeforeValue();
    m_text += "null";
}
