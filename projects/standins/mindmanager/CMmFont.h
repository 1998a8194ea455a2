// A topic's font.
#pragma once
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "standins/mindmanager/TopicPart.h"
#include "typelib/MindManager.h"

namespace bn::standins::mm {

// Holds no font data itself, only which map and topic it belongs to, privately inherited from
// TopicPart, so every property is fetched from or written to the topic on each call.
class CMmFont final : public com::ObjectRoot<CMmFont>, public com::IDispatchImpl<IMmFont>, private TopicPart {
    BN_INTERFACE_MAP(CMmFont, IMmFont)

public:
    CMmFont(std::shared_ptr<MapState> map, std::u16string guid) : TopicPart(std::move(map), std::move(guid)) {}

    HRESULT get_Name(BSTR* value) override;
    HRESULT put_Name(BSTR value) override;
    HRESULT get_Size(double* value) override;
    HRESULT put_Size(double value) override;
    // Each flag pair passes the member pointer for its field, so adding a flag needs only a
    // MapFont bool and two one-line forwards.
    HRESULT get_Bold(VARIANT_BOOL* value) override { return getFlag(&MapFont::bold, value); }
    HRESULT put_Bold(VARIANT_BOOL value) override { return putFlag(&MapFont::bold, value); }
    HRESULT get_Italic(VARIANT_BOOL* value) override { return getFlag(&MapFont::italic, value); }
    HRESULT put_Italic(VARIANT_BOOL value) override { return putFlag(&MapFont::italic, value); }
    HRESULT get_Underline(VARIANT_BOOL* value) override { return getFlag(&MapFont::underline, value); }
    HRESULT put_Underline(VARIANT_BOOL value) override { return putFlag(&MapFont::underline, value); }
    HRESULT get_StrikeOut(VARIANT_BOOL* value) override { return getFlag(&MapFont::strikeOut, value); }
    HRESULT put_StrikeOut(VARIANT_BOOL value) override { return putFlag(&MapFont::strikeOut, value); }

private:
    ~CMmFont() = default;
    // Takes a pointer to a bool member of MapFont, such as &MapFont::bold, and applies it to the
    // topic's font.
    HRESULT getFlag(bool MapFont::*field, VARIANT_BOOL* value) const;
    HRESULT putFlag(bool MapFont::*field, VARIANT_BOOL value);
};

} // namespace bn::standins::mm
