// A topic's hyperlink. Once deleted (here or by the topic) its calls answer E_UNEXPECTED.
#pragma once
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "standins/mindmanager/TopicPart.h"
#include "typelib/MindManager.h"

namespace bn::standins::mm {

// Holds only the map and the topic's GUID, so a link that the topic later replaces through
// AddHyperlink is the one this object reads and edits.
class CMmHyperlink final : public com::ObjectRoot<CMmHyperlink>, public com::IDispatchImpl<IMmHyperlink>,
                           private TopicPart {
    BN_INTERFACE_MAP(CMmHyperlink, IMmHyperlink)

public:
    CMmHyperlink(std::shared_ptr<MapState> map, std::u16string guid) : TopicPart(std::move(map), std::move(guid)) {}

    HRESULT get_Address(BSTR* value) override;
    HRESULT put_Address(BSTR value) override;
    HRESULT get_Arguments(BSTR* value) override;
    HRESULT put_Arguments(BSTR value) override;
    HRESULT get_Absolute(VARIANT_BOOL* value) override;
    HRESULT put_Absolute(VARIANT_BOOL value) override;
    HRESULT Delete() override;

private:
    ~CMmHyperlink() = default;
    // Both helpers run the callback on the topic's link and answer E_UNEXPECTED, without calling
    // it, when the link is not present.
    template <class F> HRESULT readLink(F&& f) const;
    template <class F> HRESULT changeLink(F&& f);
};

} // namespace bn::standins::mm
