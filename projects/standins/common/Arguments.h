// The arguments of a stand-in's object model as the application converts them, and its errors.
#pragma once
#include "platform/com/Variant.h"

#include <string>
#include <string_view>

namespace bn::standins
{

// Raises the error object with the application's name as its source and answers `hr`.
HRESULT fail(std::string_view source, HRESULT hr, const std::string& description);

// An optional argument that was left out: a null pointer, nothing, or the missing-argument marker.
bool isMissing(const VARIANT* value);
inline bool isMissing(const VARIANT& value)
{
    return isMissing(&value);
}

// The argument's value in the form asked for; false, with DISP_E_TYPEMISMATCH raised as the
// error of `source`, when it has none.
bool toDouble(std::string_view source, const VARIANT& value, double& out);
bool toLong(std::string_view source, const VARIANT& value, LONG& out);
bool toBool(std::string_view source, const VARIANT& value, bool& out);
bool toText(std::string_view source, const VARIANT& value, std::u16string& out);

} // namespace bn::standins
