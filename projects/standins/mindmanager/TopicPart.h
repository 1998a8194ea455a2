// What the objects for a part of a topic (font, notes, hyperlink, attributes) share: the map and the
// topic's GUID, the topic looked up at each call, and each change made as one change of the topic.
#pragma once
#include "platform/com/Bstr.h"
#include "standins/mindmanager/MapState.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

namespace bn::standins::mm {

class TopicPart {
protected:
    TopicPart(std::shared_ptr<MapState> map, std::u16string guid) : map_(std::move(map)), guid_(std::move(guid)) {}

    // f(const MapTopic&) -> HRESULT; E_UNEXPECTED when the topic is gone or the map closed.
    template <class F> HRESULT read(F&& f) const
    {
        const MapTopic* t = map_->topic(guid_);
        return t ? f(*t) : E_UNEXPECTED;
    }
    // f(MapTopic&) -> HRESULT, between the topic's change notices.
    template <class F> HRESULT change(F&& f) { return map_->modify(guid_, std::forward<F>(f)); }

    static HRESULT copyText(std::u16string_view text, BSTR* out)
    {
        if (!out) return E_POINTER;
        *out = SysAllocStringLen(text.data(), UINT(text.size()));
        return *out ? S_OK : E_OUTOFMEMORY;
    }
    // The text of single-byte characters (such as RTF's), each widened into the string as it is.
    static HRESULT copyBytes(std::string_view bytes, BSTR* out)
    {
        if (!out) return E_POINTER;
        *out = com::allocBstrToFill(UINT(bytes.size() * sizeof(OLECHAR)));
        if (!*out) return E_OUTOFMEMORY;
        std::transform(bytes.begin(), bytes.end(), *out, [](char c) { return OLECHAR(static_cast<unsigned char>(c)); });
        return S_OK;
    }
    static VARIANT_BOOL flag(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

    std::shared_ptr<MapState> map_;
    std::u16string guid_;
};

} // namespace bn::standins::mm
