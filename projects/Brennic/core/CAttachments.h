// The attached files of a topic, in order. The list holds one reference to each attachment.
#pragma once
#include "platform/com/ComPtr.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "typelib/Brennic.h"

#include <vector>

class CAttachment;

class CAttachments final : public bn::com::ObjectRoot<CAttachments>, public bn::com::IDispatchImpl<IAttachments> {
    BN_INTERFACE_MAP(CAttachments, IAttachments)

public:
    CAttachments();

    // IAttachments
    HRESULT Item(LONG Index, IAttachment** ppAttachment) override;
    HRESULT Count(LONG* nCount) override;
    HRESULT Add(IAttachment** ppAttachment) override;
    HRESULT Remove(LONG Index) override;

    // Replaces the attachments of `other` by copies of these (bytes included).
    HRESULT CopyTo(CAttachments* other) const;
    CAttachment* At(LONG index) const { return m_items[size_t(index)]; }
    LONG Size() const { return LONG(m_items.size()); }

private:
    ~CAttachments();

    std::vector<bn::com::CComPtr<CAttachment>> m_items;
};
