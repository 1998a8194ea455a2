#include "Brennic/core/ModelText.h"

#include <QCollator>

int CompareUserLocale(std::u16string_view a, std::u16string_view b)
{
    // One collator for the process, made for the locale the user had when it was first needed.
    static const QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseSensitive);
        return c;
    }();
    return collator.compare(QStringView(a.data(), qsizetype(a.size())), QStringView(b.data(), qsizetype(b.size())));
}

bool SameText(BSTR a, BSTR b)
{
    const std::u16string_view va = bn::com::bstrView(a), vb = bn::com::bstrView(b);
    if (va == vb) return true;
    return CompareUserLocale(va, vb) == 0;
}

HRESULT StoreText(bn::com::CComBSTR& field, BSTR value, NullText nullText)
{
    if (!value && nullText == NullText::Keep) {
        field.Empty();
        return S_OK;
    }
    const std::u16string_view text = bn::com::bstrView(value);
    BSTR copy = SysAllocStringLen(text.data(), UINT(text.size()));
    if (!copy) return E_OUTOFMEMORY;
    field.Attach(copy);
    return S_OK;
}

HRESULT StoreText(SharedText& field, BSTR value, NullText nullText)
{
    bn::com::CComBSTR copy;
    const HRESULT hr = StoreText(copy, value, nullText);
    return FAILED(hr) ? hr : field.Adopt(std::move(copy));
}

HRESULT CopyText(const bn::com::CComBSTR& field, BSTR* out)
{
    return field.CopyTo(out);
}

HRESULT StoreLeanText(bn::com::CComBSTR& field, BSTR value, NullText nullText, bool* storedNull)
{
    HRESULT hr = S_OK;
    if (SysStringLen(value) == 0)
        field.Empty();
    else
        hr = StoreText(field, value, nullText);
    if (SUCCEEDED(hr) && storedNull) *storedNull = !value && nullText == NullText::Keep;
    return hr;
}

HRESULT StoreLeanText(SharedText& field, BSTR value, NullText nullText, bool* storedNull)
{
    bn::com::CComBSTR copy;
    bool null = false;
    HRESULT hr = StoreLeanText(copy, value, nullText, &null);
    if (SUCCEEDED(hr)) hr = field.Adopt(std::move(copy));
    if (SUCCEEDED(hr) && storedNull) *storedNull = null;
    return hr;
}

HRESULT CopyLeanText(const bn::com::CComBSTR& field, BSTR* out, bool storedNull)
{
    if (!out) return E_POINTER;
    if (field || storedNull) return CopyText(field, out);
    *out = SysAllocStringLen(u"", 0);
    return *out ? S_OK : E_OUTOFMEMORY;
}
