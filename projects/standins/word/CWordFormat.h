// Character formats of the word-processor stand-in: a font and a shading, each editing a format
// that lives in a document (the typing format, or a style's).
#pragma once
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "standins/word/WordObjects.h"
#include "typelib/Word.h"

// The Font object over one RunFormat. The shared_ptr can alias a format inside a document, as the
// selection's get_Font makes it, so that document lives as long as this object.
class CWordFont final : public bn::com::ObjectRoot<CWordFont>, public bn::com::IDispatchImpl<Font>
{
    BN_INTERFACE_MAP(CWordFont, Font)

  public:
    explicit CWordFont(std::shared_ptr<bn::standins::word::RunFormat> format) : m_format(std::move(format)) {}

    HRESULT get_Name(BSTR* name) override;
    HRESULT put_Name(BSTR name) override;
    HRESULT get_Size(float* size) override;
    HRESULT put_Size(float size) override;
    HRESULT get_Bold(LONG* bold) override;
    HRESULT put_Bold(LONG bold) override;
    HRESULT get_Italic(LONG* italic) override;
    HRESULT put_Italic(LONG italic) override;
    HRESULT get_Underline(LONG* underline) override;
    HRESULT put_Underline(LONG underline) override;
    HRESULT get_StrikeThrough(LONG* strike) override;
    HRESULT put_StrikeThrough(LONG strike) override;
    HRESULT get_Color(LONG* color) override;
    HRESULT put_Color(LONG color) override;

  private:
    // Private: the object ends only through its reference count.
    ~CWordFont() = default;

    std::shared_ptr<bn::standins::word::RunFormat> m_format;
};

// Shading over a RunFormat as well. Its background colour is the format's shading field, separate
// from the font's colour.
class CWordShading final : public bn::com::ObjectRoot<CWordShading>, public bn::com::IDispatchImpl<Shading>
{
    BN_INTERFACE_MAP(CWordShading, Shading)

  public:
    explicit CWordShading(std::shared_ptr<bn::standins::word::RunFormat> format) : m_format(std::move(format)) {}

    HRESULT get_Texture(LONG* texture) override;
    HRESULT put_Texture(LONG texture) override;
    HRESULT get_ForegroundPatternColor(LONG* color) override;
    HRESULT put_ForegroundPatternColor(LONG color) override;
    HRESULT get_BackgroundPatternColor(LONG* color) override;
    HRESULT put_BackgroundPatternColor(LONG color) override;

  private:
    // Private for the same reason as the font's destructor.
    ~CWordShading() = default;

    std::shared_ptr<bn::standins::word::RunFormat> m_format;
};
