/*
 * Reads and writes one of the map's summary texts, chosen by SummaryField, and refuses both once
 * the map is closed.
 */
#include "standins/mindmanager/CMmSummary.h"

#include "platform/com/Bstr.h"

namespace bn::standins::mm {

HRESULT CMmSummary::get(SummaryField field, BSTR* value)
{
    if (!value) return E_POINTER;
    *value = nullptr;
    if (map_->closed) return E_UNEXPECTED;
    // The field's enum value indexes doc.summary directly; SysAllocStringLen copies exactly
    // text.size() characters, so an empty text gives an empty, non-null BSTR.
    const std::u16string& text = map_->doc.summary[size_t(field)];
    *value = SysAllocStringLen(text.data(), UINT(text.size()));
    return *value ? S_OK : E_OUTOFMEMORY;
}

HRESULT CMmSummary::put(SummaryField field, BSTR value)
{
    if (map_->closed) return E_UNEXPECTED;
    map_->setSummary(field, com::bstrView(value));
    return S_OK;
}

} // namespace bn::standins::mm
