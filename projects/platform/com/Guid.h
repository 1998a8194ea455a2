// GUID text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (38 characters) and generation.
#pragma once
#include "platform/com/Types.h"
#include <optional>
#include <string>
#include <string_view>

// Writes the 38-character form plus a terminating NUL into `out`; returns 39 or 0 when cchMax is too small.
BN_COM_API int StringFromGUID2(REFGUID guid, LPOLESTR out, int cchMax);
// Parses the braced form; CO_E_CLASSSTRING when the text is not one.
BN_COM_API HRESULT CLSIDFromString(LPCOLESTR text, CLSID* out);
BN_COM_API HRESULT IIDFromString(LPCOLESTR text, IID* out);
// Random version-4 GUID.
BN_COM_API HRESULT CoCreateGuid(GUID* out);

namespace bn::com {
BN_COM_API std::u16string guidToString(const GUID& guid);        // braced, upper case
BN_COM_API std::string guidToUtf8(const GUID& guid);              // braced, upper case
BN_COM_API std::optional<GUID> guidFromString(std::u16string_view text); // braced, any case
BN_COM_API std::optional<GUID> guidFromUtf8(std::string_view text);
} // namespace bn::com
