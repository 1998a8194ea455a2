// One attached file held in memory: its path as last given, its bytes and its time. Attachments that
// hold the same bytes share them (AttachmentBytes). Opening it for viewing writes the bytes into the
// attachment temp folder and hands that copy to the desktop.
#pragma once
#include "Brennic/core/AttachmentBytes.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComBstr.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "typelib/Brennic.h"

#include <filesystem>

class CAttachment final : public bn::com::ObjectRoot<CAttachment>, public bn::com::IDispatchImpl<IAttachment> {
    BN_INTERFACE_MAP(CAttachment, IAttachment)

public:
    // Files above 200 MiB are not loaded into memory.
    static constexpr std::uintmax_t MaxFileSize = 209715200;

    CAttachment() = default;
    HRESULT finalConstruct();

    // IAttachment
    HRESULT get_FileName(BSTR* ppFileName) override;
    HRESULT put_FileName(BSTR newVal) override;
    HRESULT get_TimeModified(DATE* pTimeModified) override;
    HRESULT put_TimeModified(DATE newVal) override;
    HRESULT FileSize(LONG* pFileSize) override;
    HRESULT Open() override;
    HRESULT Reload() override;
    HRESULT AttachMemBuffer(BYTE* pBuffer, UINT nBufferSize) override;
    HRESULT GetMemBuffer(BYTE** pBuffer, UINT* nBufferSize) override;
    HRESULT SaveAs(BSTR pPath) override;

    // Replaces path, bytes and time of `other` by these (not the temp copy's name); the bytes are
    // shared, not copied.
    HRESULT CopyTo(CAttachment* other) const;
    // The file-name part of the path: the text after the last "\" or "/".
    std::u16string_view FileNamePart() const;
    // The name of the copy in the temp folder; empty until the first Open.
    std::u16string_view TempName() const { return m_bsTempName.view(); }
    const AttachmentBytes& Bytes() const { return m_bytes; }

private:
    ~CAttachment();
    // Takes `data` (`size` bytes from GlobalAlloc, or none) over; may throw std::bad_alloc.
    void SetData(HGLOBAL data, size_t size);
    void SetBytes(AttachmentBytes bytes);
    // Writes all bytes to `file`, replacing it; false when it cannot be written.
    bool WriteTo(const std::filesystem::path& file) const;

    bn::com::CComBSTR m_bsPath;
    bn::com::CComBSTR m_bsTempName;
    LONG m_nSize = 0;
    AttachmentBytes m_bytes;  // m_nSize bytes, or none
    DATE m_dtModified = 0;
    // The bytes changed since the temp copy was written, so the next Open writes it again.
    bool m_bTempStale = false;
};
