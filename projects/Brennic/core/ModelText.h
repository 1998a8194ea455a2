// Text rules shared by the topic model: the user's-locale comparison that decides whether a text
// changed and how attribute names sort, and copies that keep a null text apart from an empty one.
#pragma once
#include "Brennic/core/SharedText.h"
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
HRESULT StoreText(SharedText& field, BSTR value, NullText nullText);
// A copy of the text for an out-parameter; E_POINTER for a null pointer, E_OUTOFMEMORY when the
// copy fails. A null text stays null.
HRESULT CopyText(const bn::com::CComBSTR& field, BSTR* out);

// Texts that are empty in most topics keep the empty text as null and cost no allocation. A field
// whose null is kept apart from the empty text remembers a stored null in a flag of its owner.
// StoreLeanText: as StoreText, an empty text stored as null; `storedNull` tells whether a null
// was stored with NullText::Keep. CopyLeanText: the text for an out-parameter, null only when
// `storedNull`, else at least the empty text.
HRESULT StoreLeanText(bn::com::CComBSTR& field, BSTR value, NullText nullText, bool* storedNull = nullptr);
HRESULT StoreLeanText(SharedText& field, BSTR value, NullText nullText, bool* storedNull = nullptr);
HRESULT CopyLeanText(const bn::com::CComBSTR& field, BSTR* out, bool storedNull = false);
