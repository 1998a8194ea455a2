#include "common/IntToBstr.h"

#include <charconv>

HRESULT IntToBstr(bn::com::CComBSTR& holder, LONG value)
{
    char digits[16];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    (void)ec;  // 11 characters at most
    OLECHAR text[16];
    UINT length = 0;
    for (const char* p = digits; p != end; ++p)
        text[length++] = static_cast<OLECHAR>(*p);
    BSTR result = SysAllocStringLen(text, length);
    if (!result)
        return E_OUTOFMEMORY;
    holder.Attach(result);
    return S_OK;
}
