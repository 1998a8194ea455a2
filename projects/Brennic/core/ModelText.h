// Text rules shared by the topic model: the user's-locale comparison that decides whether a text
// changed and how attribute names sort, and copies that keep a null text apart from an empty one.
#pragma once
#include "platform/com/ComBstr.h"

#include <string_view>

// Case-sensitive comparison under the user's default locale: < 0, 0 or > 0.
int CompareUserLocale(std::u16string_view a, std::u16string_view b);
// Whether two texts are the same for a setter: compared as above, null and empty being equal.
bool SameText(BSTR a, BSTR b);

enum class NullText { Keep, AsEmpty };
// Replaces `field` by a copy of `value` (its full length); a null value is kept null or stored as
// the empty text. E_OUTOFMEMORY when the copy fails, leaving `field` as it was.
HRESULT StoreText(bn::com::CComBSTR& field, BSTR value, NullText nullText);
// A copy of the text for an out-parameter; E_POINTER for a null pointer, E_OUTOFMEMORY when the
// copy fails. A null text stays null.
HRESULT CopyText(const bn::com::CComBSTR& field, BSTR* out);
