/*
 * Font and shading objects read and write a shared RunFormat. Each getter reports an unset value
 * as the object model's default: false for flags, no underline, the automatic colour, an empty
 * name or a size of 0. Setters check the values the model limits. Colours are kept as 24 bits, and
 * the automatic colour is stored as no colour at all.
 */
#include "standins/word/CWordFormat.h"

#include "platform/com/Bstr.h"

using namespace bn::standins::word;

namespace
{

// The object model's true.
constexpr LONG kTrue = -1;

// An unset flag reads as false; a flag set to true reads as kTrue (-1), not 1.
LONG flag(const std::optional<bool>& value)
{
    return value.value_or(false) ? kTrue : 0;
}

} // namespace

HRESULT CWordFont::get_Name(BSTR* name)
{
    if (!name) return E_POINTER;
    *name = bn::com::allocBstr(m_format->font.value_or(u""));
    return *name ? S_OK : E_OUTOFMEMORY;
}

HRESULT CWordFont::put_Name(BSTR name)
{
    const std::u16string_view text = bn::com::bstrView(name);
    // A name that is empty or longer than 255 characters is refused, and the stored font is left
    // unchanged.
    if (text.empty() || text.size() > 255) return fail(E_INVALIDARG, "a font name is 1 to 255 characters long");
    m_format->font = std::u16string(text);
    return S_OK;
}

HRESULT CWordFont::get_Size(float* size)
{
    if (!size) return E_POINTER;
    *size = float(m_format->size.value_or(0));
    return S_OK;
}

HRESULT CWordFont::put_Size(float size)
{
    // The range test is negated so that a NaN size fails it and is refused too.
    if (!(size >= 1 && size <= 1638)) return fail(E_INVALIDARG, "a font is 1 to 1638 points high");
    m_format->size = size;
    return S_OK;
}

HRESULT CWordFont::get_Bold(LONG* bold)
{
    if (!bold) return E_POINTER;
    *bold = flag(m_format->bold);
    return S_OK;
}

HRESULT CWordFont::put_Bold(LONG bold)
{
    // Any nonzero value, kTrue or 1 alike, is stored as true.
    m_format->bold = bold != 0;
    return S_OK;
}

HRESULT CWordFont::get_Italic(LONG* italic)
{
    if (!italic) return E_POINTER;
    *italic = flag(m_format->italic);
    return S_OK;
}

HRESULT CWordFont::put_Italic(LONG italic)
{
    m_format->italic = italic != 0;
    return S_OK;
}

HRESULT CWordFont::get_Underline(LONG* underline)
{
    if (!underline) return E_POINTER;
    *underline = m_format->underline.value_or(wdUnderlineNone);
    return S_OK;
}

HRESULT CWordFont::put_Underline(LONG underline)
{
    // Only negative values are refused; any other number is stored as given.
    if (underline < 0) return fail(E_INVALIDARG, "no such underline");
    m_format->underline = underline;
    return S_OK;
}

HRESULT CWordFont::get_StrikeThrough(LONG* strike)
{
    if (!strike) return E_POINTER;
    *strike = flag(m_format->strike);
    return S_OK;
}

HRESULT CWordFont::put_StrikeThrough(LONG strike)
{
    m_format->strike = strike != 0;
    return S_OK;
}

HRESULT CWordFont::get_Color(LONG* color)
{
    if (!color) return E_POINTER;
    *color = m_format->color ? LONG(*m_format->color) : wdColorAutomatic;
    return S_OK;
}

HRESULT CWordFont::put_Color(LONG color)
{
    // wdColorAutomatic clears the colour so it reads back as automatic. Other values keep their
    // low 24 bits, so 0x01FF0000 is stored as 0xFF0000.
    if (color == wdColorAutomatic)
        m_format->color.reset();
    else
        m_format->color = uint32_t(color) & 0xFFFFFF;
    return S_OK;
}

HRESULT CWordShading::get_Texture(LONG* texture)
{
    if (!texture) return E_POINTER;
    *texture = m_format->texture;
    return S_OK;
}

HRESULT CWordShading::put_Texture(LONG texture)
{
    // Texture and the foreground pattern colour are stored as given, without any check.
    m_format->texture = texture;
    return S_OK;
}

HRESULT CWordShading::get_ForegroundPatternColor(LONG* color)
{
    if (!color) return E_POINTER;
    *color = m_format->shadingForeground;
    return S_OK;
}

HRESULT CWordShading::put_ForegroundPatternColor(LONG color)
{
    m_format->shadingForeground = color;
    return S_OK;
}

HRESULT CWordShading::get_BackgroundPatternColor(LONG* color)
{
    if (!color) return E_POINTER;
    *color = m_format->shading ? LONG(*m_format->shading) : wdColorAutomatic;
    return S_OK;
}

HRESULT CWordShading::put_BackgroundPatternColor(LONG color)
{
    // Treated like the font colour: automatic clears the shading, and any other value keeps its
    // low 24 bits.
    if (color == wdColorAutomatic)
        m_format->shading.reset();
    else
        m_format->shading = uint32_t(color) & 0xFFFFFF;
    return S_OK;
}
