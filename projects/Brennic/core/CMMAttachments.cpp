/*
 * Flat records describing host-side attachments, kept in a vector and addressed by index. Add
 * appends and RemoveAll clears; removing a single record is refused. Get/SetProperties and
 * Get/SetFileLocation read or replace one record's fields. Texts go through StoreText and
 * CopyText. CopyTo deep-copies all records into another object.
 */
#include "Brennic/core/CMMAttachments.h"

#include "Brennic/core/ModelText.h"

HRESULT CMMAttachments::Count(LONG* nCount)
{
    if (!nCount) return E_POINTER;
    *nCount = LONG(m_records.size());
    return S_OK;
}

HRESULT CMMAttachments::Remove(LONG)
{
    return E_NOTIMPL;
}

HRESULT CMMAttachments::RemoveAll()
{
    m_records.clear();
    return S_OK;
}

HRESULT CMMAttachments::Add(BSTR bsFileName, LONG nSize, DATE TimeModified)
{
    MMAttachmentRecord record;
    // Any failure of StoreText is reported as E_OUTOFMEMORY. With NullText::Keep, as
    // CTask::StoreRareText's storedNull shows, a null name stays null.
    if (FAILED(StoreText(record.fileName, bsFileName, NullText::Keep))) return E_OUTOFMEMORY;
    record.size = nSize;
    record.timeModified = TimeModified;
    try {
        // Moving the record avoids copying its strings a second time.
        m_records.push_back(std::move(record));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CMMAttachments::GetProperties(LONG nIndex, BSTR* bsFileName, LONG* nSize, DATE* TimeModified)
{
    // Null output pointers are skipped, so a caller may ask for one property only. If copying the
    // name fails, size and time are left unwritten.
    if (!IsIndex(nIndex)) return E_INVALIDARG;
    const MMAttachmentRecord& record = m_records[size_t(nIndex)];
    if (bsFileName && FAILED(CopyText(record.fileName, bsFileName))) return E_OUTOFMEMORY;
    if (nSize) *nSize = record.size;
    if (TimeModified) *TimeModified = record.timeModified;
    return S_OK;
}

HRESULT CMMAttachments::SetProperties(LONG nIndex, BSTR bsFileName, LONG nSize, DATE TimeModified)
{
    if (!IsIndex(nIndex)) return E_INVALIDARG;
    MMAttachmentRecord& record = m_records[size_t(nIndex)];
    // The name is stored first; if that fails, size and time stay as they were.
    if (FAILED(StoreText(record.fileName, bsFileName, NullText::Keep))) return E_OUTOFMEMORY;
    record.size = nSize;
    record.timeModified = TimeModified;
    return S_OK;
}

HRESULT CMMAttachments::GetFileLocation(LONG nIndex, BSTR* bsFileLocation)
{
    if (!IsIndex(nIndex)) return E_INVALIDARG;
    // A null output pointer is success with nothing written.
    if (!bsFileLocation) return S_OK;
    return CopyText(m_records[size_t(nIndex)].fileLocation, bsFileLocation);
}

HRESULT CMMAttachments::SetFileLocation(LONG nIndex, BSTR bsFileLocation)
{
    if (!IsIndex(nIndex)) return E_INVALIDARG;
    return StoreText(m_records[size_t(nIndex)].fileLocation, bsFileLocation, NullText::Keep);
}

HRESULT CMMAttachments::CopyTo(CMMAttachments* other) const
{
    try {
        // All records are copied, the file location included and null kept null. They are swapped
        // in only after every copy worked, so on failure `other` is unchanged.
        std::vector<MMAttachmentRecord> copy(m_records.size());
        for (size_t i = 0; i < m_records.size(); ++i) {
            if (FAILED(StoreText(copy[i].fileLocation, m_records[i].fileLocation, NullText::Keep)) ||
                FAILED(StoreText(copy[i].fileName, m_records[i].fileName, NullText::Keep)))
                return E_OUTOFMEMORY;
            copy[i].size = m_records[i].size;
            copy[i].timeModified = m_records[i].timeModified;
        }
        other->m_records.swap(copy);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}
