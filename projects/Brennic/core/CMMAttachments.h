// The records that describe a topic's attachments in a map kept in step with a host application.
// The attachments themselves stay with the host; only name, size, time and the location of a copy
// on disk are kept here.
#pragma once
#include "platform/com/ComBstr.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "typelib/Brennic.h"

#include <vector>

class CMMAttachments final : public bn::com::ObjectRoot<CMMAttachments>,
                             public bn::com::IDispatchImpl<IMMAttachments> {
    BN_INTERFACE_MAP(CMMAttachments, IMMAttachments)

public:
    struct MMAttachmentRecord {
        bn::com::CComBSTR fileLocation;  // null until SetFileLocation
        bn::com::CComBSTR fileName;
        LONG size = 0;
        DATE timeModified = 0;
    };

    CMMAttachments() = default;

    // IMMAttachments. An index outside 0..count-1 gives E_INVALIDARG.
    HRESULT Count(LONG* nCount) override;
    HRESULT Remove(LONG nIndex) override;  // not supported: E_NOTIMPL
    HRESULT RemoveAll() override;
    HRESULT Add(BSTR bsFileName, LONG nSize, DATE TimeModified) override;
    HRESULT GetProperties(LONG nIndex, BSTR* bsFileName, LONG* nSize, DATE* TimeModified) override;
    HRESULT SetProperties(LONG nIndex, BSTR bsFileName, LONG nSize, DATE TimeModified) override;
    HRESULT GetFileLocation(LONG nIndex, BSTR* bsFileLocation) override;
    HRESULT SetFileLocation(LONG nIndex, BSTR bsFileLocation) override;

    // Replaces the records of `other` by copies of these.
    HRESULT CopyTo(CMMAttachments* other) const;

private:
    ~CMMAttachments() = default;
    bool IsIndex(LONG index) const { return index >= 0 && size_t(index) < m_records.size(); }

    std::vector<MMAttachmentRecord> m_records;
};
