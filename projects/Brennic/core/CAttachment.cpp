/*
 * Keeps an attachment's bytes in memory together with its source path, size, modification time and
 * the name of a temporary copy in the attachment temp folder. New bytes arrive through Reload
 * (read from the stored path), AttachMemBuffer or SetData, and every one of them ends in SetBytes,
 * which refreshes the size and marks the temporary copy stale. Open writes that copy again when it
 * is stale or missing, refuses a copy that would run as a program, and passes the file to the
 * attachment opener. The destructor deletes the copy.
 */
#include "Brennic/core/CAttachment.h"

#include "Brennic/core/MakeUniqueName.h"
#include "Brennic/core/TempCopies.h"
#include "common/AttachmentTempFolder.h"
#include "Brennic/core/IAttachmentOpener.h"
#include "Brennic/core/ModelText.h"
#include "platform/com/Date.h"
#include "platform/win/Folders.h"
#include "platform/win/SaveFile.h"

#include <chrono>
#include <sys/stat.h>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

// The UTF-16 text goes through UTF-8 before it becomes a path.
std::filesystem::path PathOf(BSTR text)
{
    return std::filesystem::path(bn::com::utf16ToUtf8(bn::com::bstrView(text)));
}

} // namespace

// The path and the temp name start out as empty texts. If either cannot be stored, the object
// reports out of memory.
HRESULT CAttachment::finalConstruct()
{
    if (FAILED(StoreText(m_bsPath, nullptr, NullText::AsEmpty)) ||
        FAILED(StoreText(m_bsTempName, nullptr, NullText::AsEmpty)))
        return E_OUTOFMEMORY;
    return S_OK;
}

CAttachment::~CAttachment()
{
    // The map closes, or the attachment was removed: its copy goes with it.
    if (m_bsTempName.Length() > 0) {
        // Finding the folder or removing the file may throw. A destructor that let the exception
        // out would end the program, so the error is dropped.
        try {
            RemoveTempCopy(GetAttachmentTempFolder() / m_bsTempName.toUtf8());
        } catch (const std::exception&) {
        }
    }
}

void CAttachment::SetData(HGLOBAL data, size_t size)
{
    SetBytes(AttachmentBytes::Share(data, size)); // when this throws, the bytes held so far stay
}

void CAttachment::SetBytes(AttachmentBytes bytes)
{
    m_bytes = std::move(bytes);
    // The byte count is kept as a LONG. FileSize, WriteTo, GetMemBuffer and SaveAs all read this
    // count, not m_bytes.
    m_nSize = LONG(m_bytes.Size());
    // The copy on disk no longer matches these bytes, so the next Open rewrites it.
    m_bTempStale = true;
}

std::u16string_view CAttachment::FileNamePart() const
{
    const std::u16string_view path = m_bsPath.view();
    // For "C:\docs\plan.txt" the slash is at index 7, so the result is "plan.txt". A path with no
    // slash is returned whole.
    const size_t slash = path.find_last_of(u"\\/");
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

HRESULT CAttachment::get_FileName(BSTR* ppFileName)
{
    if (!ppFileName) return E_POINTER;
    const std::u16string_view name = FileNamePart();
    *ppFileName = SysAllocStringLen(name.data(), UINT(name.size()));
    return *ppFileName ? S_OK : E_OUTOFMEMORY;
}

HRESULT CAttachment::put_FileName(BSTR newVal)
{
    if (FAILED(StoreText(m_bsPath, newVal, NullText::Keep))) return E_OUTOFMEMORY;
    // A new name gets its own temp copy at the next Open.
    return StoreText(m_bsTempName, nullptr, NullText::AsEmpty);
}

HRESULT CAttachment::get_TimeModified(DATE* pTimeModified)
{
    if (!pTimeModified) return E_POINTER;
    *pTimeModified = m_dtModified;
    return S_OK;
}

HRESULT CAttachment::put_TimeModified(DATE newVal)
{
    m_dtModified = newVal;
    return S_OK;
}

HRESULT CAttachment::FileSize(LONG* pFileSize)
{
    if (!pFileSize) return E_POINTER;
    *pFileSize = m_nSize;
    return S_OK;
}

bool CAttachment::WriteTo(const std::filesystem::path& file) const
{
    // Through the shared save routine: a file written over stays whole until the new one is. The
    // copy is readable by the user only and never executable, also when an old copy was not.
    if (bn::win::SaveFile::write(file.string(), m_bytes.Data(), size_t(m_nSize), 0600) != 0) return false;
    ::chmod(file.c_str(), 0600);
    return true;
}

HRESULT CAttachment::Open()
{
    try {
        const std::filesystem::path folder = GetAttachmentTempFolder();
        // The first Open picks a name in the folder that no other file uses yet. The name is kept,
        // so later Opens reuse the same file.
        if (m_bsTempName.Length() == 0) {
            // The name comes from the document: only a plain file name may reach the folder.
            const std::string name = bn::win::plainFileName(bn::com::utf16ToUtf8(FileNamePart()));
            const std::filesystem::path unique = MakeUniqueName(folder, name);
            if (unique.empty()) return E_FAIL;
            m_bsTempName = bn::com::CComBSTR(unique.string());
            if (!m_bsTempName) return E_OUTOFMEMORY;
            m_bTempStale = false;
        }
        const std::filesystem::path file = folder / m_bsTempName.toUtf8();
        std::error_code ec;
        // The copy is written again when the bytes have changed, or when it has disappeared and
        // there are bytes to write. An empty attachment is never written.
        if (m_bTempStale || (!std::filesystem::exists(file, ec) && m_nSize > 0)) {
            // If the write fails, the copy stays stale, so the next Open tries again. The file is
            // remembered either way.
            if (WriteTo(file)) m_bTempStale = false;
            RememberTempCopy(file);
        }
        // Opened as a hyperlink's document is: a program or script is not started.
        if (TempCopyWouldRun(file)) {
            RemoveTempCopy(file);
            m_bTempStale = true;
            return E_ACCESSDENIED;
        }
        if (!ModelHook<IAttachmentOpener>::Get().OpenFile(file)) return E_NO_VIEWER;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CAttachment::Reload()
{
    try {
        const std::filesystem::path path = PathOf(m_bsPath);
        std::error_code ec;
        // An empty path, or one that is not a regular file, is rejected before anything is opened.
        if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return E_INVALIDARG;
        std::ifstream in(path, std::ios::binary);
        if (!in) return E_ACCESSDENIED;
        const std::uintmax_t length = std::filesystem::file_size(path, ec);
        if (ec) return E_ACCESSDENIED;
        // The size is checked against MaxFileSize before any memory is reserved for the contents.
        if (length > MaxFileSize) return E_FAIL;
        AttachmentBytes bytes;
        switch (AttachmentBytes::Read(in, size_t(length), bytes)) {
        case AttachmentBytes::ReadResult::NoMemory:
            // When memory runs out, the bytes held so far are dropped and the size becomes 0.
            SetData(nullptr, 0);
            return E_FAIL;
        case AttachmentBytes::ReadResult::Unreadable:
            return E_ACCESSDENIED;  // the bytes held so far stay
        case AttachmentBytes::ReadResult::Read:
            break;
        }
        SetBytes(std::move(bytes));
        // The time is filled in only when none has been set, so a time that came from the document
        // is kept.
        if (m_dtModified == 0) {
            const auto written = std::filesystem::last_write_time(path, ec);
            if (!ec) {
                const auto time = std::chrono::file_clock::to_sys(written);
                m_dtModified = bn::com::dateFromTimePoint(
                    std::chrono::time_point_cast<std::chrono::system_clock::duration>(time), bn::com::DateZone::Local);
            }
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CAttachment::AttachMemBuffer(BYTE* pBuffer, UINT nBufferSize)
{
    // A null buffer is accepted only together with a size of zero.
    if (!pBuffer && nBufferSize > 0) return E_POINTER;
    try {
        // Sizes are LONG to the callers: a larger block is refused before any memory is taken for it.
        HGLOBAL data = nBufferSize <= 0x7FFFFFFFu ? GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, nBufferSize) : nullptr;
        if (!data) {
            SetData(nullptr, 0);
            return E_FAIL;
        }
        if (nBufferSize > 0) std::memcpy(data, pBuffer, nBufferSize);
        SetData(data, nBufferSize);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CAttachment::GetMemBuffer(BYTE** pBuffer, UINT* nBufferSize)
{
    if (!pBuffer || !nBufferSize) return E_POINTER;
    *nBufferSize = UINT(m_nSize);
    *pBuffer = nullptr;
    // The caller receives its own copy in a block from GlobalAlloc and owns that block.
    HGLOBAL copy = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, size_t(m_nSize));
    if (!copy) return E_FAIL;
    if (m_nSize > 0) std::memcpy(copy, m_bytes.Data(), size_t(m_nSize));
    *pBuffer = static_cast<BYTE*>(copy);
    return S_OK;
}

HRESULT CAttachment::SaveAs(BSTR pPath)
{
    // An attachment with no bytes is not saved, and the call returns E_FAIL.
    if (m_nSize == 0) return E_FAIL;
    try {
        return WriteTo(PathOf(pPath)) ? S_OK : E_ACCESSDENIED;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CAttachment::CopyTo(CAttachment* other) const
{
    // The temp name is not copied, so the other attachment keeps its own copy on disk. Marking it
    // stale makes its next Open write these bytes.
    if (FAILED(StoreText(other->m_bsPath, m_bsPath, NullText::Keep))) return E_OUTOFMEMORY;
    other->m_bytes = m_bytes;
    other->m_nSize = m_nSize;
    other->m_bTempStale = true;
    other->m_dtModified = m_dtModified;
    return S_OK;
}
