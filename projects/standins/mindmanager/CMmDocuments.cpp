/*
 * The document collection filters the model's maps on each call, keeping all of them or only the
 * visible ones. It asks the model for each map's document object rather than making one itself.
 */
#include "standins/mindmanager/CMmDocuments.h"

#include "platform/com/Bstr.h"
#include "platform/com/ErrorInfo.h"
#include "standins/mindmanager/MmModel.h"

namespace bn::standins::mm {

// The list is rebuilt on each call, so Count and Item follow maps added or closed in between;
// index 1 is the first listed map in the model's order.
std::vector<MapState*> CMmDocuments::listed() const
{
    std::vector<MapState*> maps;
    for (const auto& map : model_->maps())
        if (!visibleOnly_ || map->visible) maps.push_back(map.get());
    return maps;
}

HRESULT CMmDocuments::get_Count(LONG* count)
{
    if (!count) return E_POINTER;
    *count = LONG(listed().size());
    return S_OK;
}

HRESULT CMmDocuments::get_Item(LONG index, IDispatch** document)
{
    if (!document) return E_POINTER;
    *document = nullptr;
    const auto maps = listed();
    if (index < 1 || size_t(index) > maps.size()) return E_INVALIDARG;
    return model_->documentObject(*maps[size_t(index - 1)], document);
}

HRESULT CMmDocuments::Add(VARIANT_BOOL visible, IDispatch** document)
{
    if (!document) return E_POINTER;
    *document = nullptr;
    const auto map = model_->addMap(visible != VARIANT_FALSE);
    return model_->documentObject(*map, document);
}

HRESULT CMmDocuments::Open(BSTR path, BSTR, VARIANT_BOOL readOnly, IDispatch** document)
{
    if (!document) return E_POINTER;
    *document = nullptr;
    std::string error;
    const auto map = model_->openMap(com::utf16ToUtf8(com::bstrView(path)), readOnly != VARIANT_FALSE, error);
    // A null map means the open failed: the model's error text becomes error info and E_FAIL is
    // returned.
    if (!map) {
        com::setErrorInfo("Map editor stand-in", error, IID_IMmDocuments);
        return E_FAIL;
    }
    return model_->documentObject(*map, document);
}

} // namespace bn::standins::mm
