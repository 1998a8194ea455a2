/*
 * Converts automation arguments into plain C++ values, each through VariantChangeType into a
 * temporary CComVariant. A failed conversion raises the error object for `source` through fail and
 * answers false, leaving `out` as it was.
 */
#include "standins/common/Arguments.h"

#include "platform/com/ComVariant.h"
#include "platform/com/ErrorInfo.h"

namespace bn::standins
{

namespace
{

bool convert(std::string_view source, const VARIANT& value, VARTYPE type, com::CComVariant& out)
{
    if (FAILED(VariantChangeType(&out, &value, 0, type))) {
        fail(source, DISP_E_TYPEMISMATCH, "the argument has the wrong type");
        return false;
    }
    return true;
}

} // namespace

HRESULT fail(std::string_view source, HRESULT hr, const std::string& description)
{
    com::setErrorInfo(source, description);
    return hr;
}

bool isMissing(const VARIANT* value)
{
    // A VT_ERROR holding DISP_E_PARAMNOTFOUND is how automation callers mark a skipped optional
    // argument; a VT_ERROR with any other code counts as given.
    return !value || value->vt == VT_EMPTY || (value->vt == VT_ERROR && value->scode == DISP_E_PARAMNOTFOUND);
}

bool toDouble(std::string_view source, const VARIANT& value, double& out)
{
    com::CComVariant v;
    if (!convert(source, value, VT_R8, v)) return false;
    out = v.dblVal;
    return true;
}

bool toLong(std::string_view source, const VARIANT& value, LONG& out)
{
    com::CComVariant v;
    if (!convert(source, value, VT_I4, v)) return false;
    out = v.lVal;
    return true;
}

bool toBool(std::string_view source, const VARIANT& value, bool& out)
{
    com::CComVariant v;
    if (!convert(source, value, VT_BOOL, v)) return false;
    // Any nonzero VARIANT_BOOL counts as true, not just VARIANT_TRUE.
    out = v.boolVal != VARIANT_FALSE;
    return true;
}

bool toText(std::string_view source, const VARIANT& value, std::u16string& out)
{
    com::CComVariant v;
    if (!convert(source, value, VT_BSTR, v)) return false;
    out = std::u16string(com::bstrView(v.bstrVal));
    return true;
}

} // namespace bn::standins
