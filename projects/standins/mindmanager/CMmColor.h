// A colour handed to a client: a copy, which changes a topic only when the client puts it back.
#pragma once
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "standins/mindmanager/MapTopic.h"
#include "typelib/MindManager.h"

namespace bn::standins::mm {

class CMmColor final : public com::ObjectRoot<CMmColor>, public com::IDispatchImpl<IMmColor> {
    BN_INTERFACE_MAP(CMmColor, IMmColor)

public:
    explicit CMmColor(const MapColor& color) : color_(color) {}

    HRESULT get_Alpha(LONG* value) override { return get(color_.alpha, value); }
    HRESULT put_Alpha(LONG value) override { return put(color_.alpha, value); }
    HRESULT get_Red(LONG* value) override { return get(color_.red, value); }
    HRESULT put_Red(LONG value) override { return put(color_.red, value); }
    HRESULT get_Green(LONG* value) override { return get(color_.green, value); }
    HRESULT put_Green(LONG value) override { return put(color_.green, value); }
    HRESULT get_Blue(LONG* value) override { return get(color_.blue, value); }
    HRESULT put_Blue(LONG value) override { return put(color_.blue, value); }

    static HRESULT create(const MapColor& color, IMmColor** out);
    // What a client put: any IMmColor, this stand-in's or another's, read through its members.
    static HRESULT read(IMmColor* color, MapColor& out);

private:
    ~CMmColor() = default;
    static HRESULT get(LONG field, LONG* value);
    static HRESULT put(LONG& field, LONG value);

    MapColor color_;
};

} // namespace bn::standins::mm
