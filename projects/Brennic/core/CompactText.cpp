#include "Brennic/core/CompactText.h"

#include "Brennic/core/ModelText.h"
#include "platform/com/ComBstr.h"

#include <algorithm>
#include <new>
#include <cstdlib>
#include <cstring>
#include <string>

// The empty text, shared and never freed.
CompactText::Block CompactText::s_empty{{1}, 0};

CompactText::~CompactText()
{
    Replace(nullptr);
}

void CompactText::Replace(Block* block)
{
    if (m_block && m_block != &s_empty && m_block->owners.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        m_block->~Block();
        std::free(m_block);
    }
    m_block = block;
}

CompactText::Block* CompactText::Make(std::u16string_view text)
{
    if (text.empty()) return &s_empty;
    if (text.size() > (UINT32_MAX >> 1)) return nullptr;
    const bool wide = std::any_of(text.begin(), text.end(), [](char16_t c) { return c > 0xFF; });
    void* memory = std::malloc(sizeof(Block) + text.size() * (wide ? 2 : 1));
    if (!memory) return nullptr;
    auto* block = new (memory) Block{{1}, uint32_t(text.size() << 1 | (wide ? 1 : 0))};
    if (wide) {
        std::memcpy(block + 1, text.data(), text.size() * 2);
    } else {
        auto* bytes = reinterpret_cast<unsigned char*>(block + 1);
        for (size_t i = 0; i < text.size(); ++i)
            bytes[i] = static_cast<unsigned char>(text[i]);
    }
    return block;
}

CompactText::Block* CompactText::Share(Block* block)
{
    if (block != &s_empty) block->owners.fetch_add(1, std::memory_order_relaxed);
    return block;
}

HRESULT CompactText::Store(BSTR value)
{
    Block* block = nullptr;
    if (value) {
        block = Make(bn::com::bstrView(value));
        if (!block) return E_OUTOFMEMORY;
    }
    Replace(block);
    return S_OK;
}

HRESULT CompactText::Store(const CompactText& other)
{
    if (&other == this) return S_OK;
    Replace(other.m_block ? Share(other.m_block) : nullptr);
    return S_OK;
}

HRESULT CompactText::CopyTo(BSTR* out) const
{
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!m_block) return S_OK;
    const size_t length = Length(m_block);
    if (Wide(m_block)) {
        *out = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(m_block + 1), UINT(length));
    } else if ((*out = SysAllocStringLen(nullptr, UINT(length)))) {
        const unsigned char* bytes = Bytes(m_block);
        for (size_t i = 0; i < length; ++i)
            (*out)[i] = bytes[i];
    }
    return *out ? S_OK : E_OUTOFMEMORY;
}

QString CompactText::ToQString() const
{
    if (!m_block) return QString();
    const qsizetype length = qsizetype(Length(m_block));
    if (Wide(m_block)) return QString(reinterpret_cast<const QChar*>(m_block + 1), length);
    return QString::fromLatin1(reinterpret_cast<const char*>(Bytes(m_block)), length);
}

QByteArray CompactText::ToLatin1() const
{
    if (!m_block || Wide(m_block)) return QByteArray();
    if (Length(m_block) == 0) return QByteArray("");
    return QByteArray(reinterpret_cast<const char*>(Bytes(m_block)), qsizetype(Length(m_block)));
}

std::u16string CompactText::Start(size_t count) const
{
    if (!m_block) return {};
    const size_t length = std::min(count, Length(m_block));
    if (Wide(m_block)) return std::u16string(reinterpret_cast<const char16_t*>(m_block + 1), length);
    const unsigned char* bytes = Bytes(m_block);
    return std::u16string(bytes, bytes + length);
}

bool CompactText::Same(std::u16string_view other) const
{
    const size_t length = m_block ? Length(m_block) : 0;
    const bool wide = length && Wide(m_block);
    const auto at = [&](size_t i) -> char16_t {
        return wide ? reinterpret_cast<const char16_t*>(m_block + 1)[i] : char16_t(Bytes(m_block)[i]);
    };
    if (length == other.size()) {
        size_t i = 0;
        while (i < length && at(i) == other[i])
            ++i;
        if (i == length) return true;
    }
    // Texts that differ may still be the same under the user's locale.
    try {
        std::u16string text(length, u'\0');
        for (size_t i = 0; i < length; ++i)
            text[i] = at(i);
        return CompareUserLocale(text, other) == 0;
    } catch (const std::bad_alloc&) {
        return false;  // taken as changed: the store that follows reports the lack of memory
    }
}
