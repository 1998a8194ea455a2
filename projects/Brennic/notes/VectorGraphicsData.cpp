#include "Brennic/notes/VectorGraphicsData.h"

#include <algorithm>
#include <string>

void VgdWriter::Long(LONG value)
{
    const auto v = uint32_t(value);
    m_out.insert(m_out.end(), {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)});
}

void VgdWriter::Bytes(std::span<const BYTE> bytes)
{
    Long(LONG(bytes.size()));
    m_out.insert(m_out.end(), bytes.begin(), bytes.end());
}

void VgdWriter::String(std::u16string_view text)
{
    Long(LONG(text.size()));
    for (const char16_t c : text)
        m_out.insert(m_out.end(), {BYTE(c), BYTE(c >> 8)});
}

LONG VgdReader::Long()
{
    if (Remaining() < 4) throw DrawDataError("record cut short at byte " + std::to_string(m_pos));
    const BYTE* p = m_data.data() + m_pos;
    m_pos += 4;
    return LONG(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

LONG VgdReader::Count(size_t itemSize, const char* what)
{
    const size_t at = m_pos;
    const LONG count = Long();
    if (count < 0 || size_t(count) > Remaining() / itemSize)
        throw DrawDataError(std::string(what) + " " + std::to_string(count) + " at byte " + std::to_string(at) +
                            " does not fit in the " + std::to_string(Remaining()) + " bytes left");
    return count;
}

std::vector<BYTE> VgdReader::Bytes()
{
    const size_t length = size_t(Count(1, "byte count"));
    std::vector<BYTE> bytes(m_data.begin() + m_pos, m_data.begin() + m_pos + length);
    m_pos += length;
    return bytes;
}

std::u16string VgdReader::String()
{
    const size_t length = size_t(Count(2, "text length"));
    std::u16string text;
    text.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        const BYTE* p = m_data.data() + m_pos + 2 * i;
        text.push_back(char16_t(p[0] | p[1] << 8));
    }
    m_pos += 2 * length;
    text.resize(std::min(text.size(), text.find(u'\0')));
    return text;
}
