#include "Addapters/xml/CDocumentStream.h"

#include "Addapters/xml/CDocumentFile.h"
#include "Addapters/xml/ZipDeflatedSize.h"
#include "platform/com/Bstr.h"
#include "platform/win/FileIo.h"

#include <cerrno>
#include <cstdint>
#include <new>
#include <string>
#include <unistd.h>

std::u16string CDocumentStream::SaveProblem(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return u"The disk is full: the document was not saved, and the file on the disk is as it was.";
    case EACCES:
    case EPERM:
    case EROFS:
        return u"The file is write-protected: the document was not saved. Save it under another name or in "
               u"another folder.";
    case EISDIR:
        return u"It is a folder, not a file: the document was not saved. Save it under a file name.";
    default:
        return {};
    }
}

CDocumentStream::~CDocumentStream()
{
    Discard();
}

HRESULT CDocumentStream::Open(std::u16string_view path, bool zipped)
{
    Discard();
    m_hrFailure = S_OK;
    m_problem.clear();
    m_document.Abandon();
    const std::string target = bn::com::utf16ToUtf8(path);
    if (target.empty()) return E_FAIL;
    if (const int rc = m_file.open(target)) {
        m_problem = SaveProblem(rc);
        return E_FAIL;
    }
    m_bZipped = zipped;
    if (zipped) {
        const int fd = m_file.fd(); // the archive writer works on a duplicate
        m_zip = ZipCreateOnHandle(&fd, 0, ZIP_HANDLE);
        if (!m_zip) {
            Discard();
            return E_FAIL;
        }
    }
    return S_OK;
}

HRESULT CDocumentStream::Fail(HRESULT hr)
{
    if (SUCCEEDED(m_hrFailure)) m_hrFailure = hr;
    return hr;
}

HRESULT CDocumentStream::Write(const void* bytes, size_t count)
{
    if (!m_file.isOpen()) return E_UNEXPECTED;
    if (FAILED(m_hrFailure)) return m_hrFailure;
    if (count == 0) return S_OK;
    const char* p = static_cast<const char*>(bytes);
    if (m_bZipped) {
        try {
            return Write(std::vector<char>(p, p + count));
        } catch (const std::bad_alloc&) {
            return Fail(E_OUTOFMEMORY);
        }
    }
    errno = 0;
    if (bn::win::writeAll(m_file.fd(), p, count)) return S_OK;
    m_problem = SaveProblem(errno);
    return Fail(E_FAIL);
}

HRESULT CDocumentStream::Write(std::vector<char> bytes)
{
    if (!m_file.isOpen()) return E_UNEXPECTED;
    if (FAILED(m_hrFailure)) return m_hrFailure;
    if (bytes.empty()) return S_OK;
    if (!m_bZipped) {
        errno = 0;
        if (bn::win::writeAll(m_file.fd(), bytes.data(), bytes.size())) return S_OK;
        m_problem = SaveProblem(errno);
        return Fail(E_FAIL);
    }
    if (m_document.Size() + bytes.size() > CDocumentFile::MaxDocumentSize)
        return Fail(E_FAIL); // it would be refused when read
    return m_document.Write(std::move(bytes)) ? S_OK : Fail(E_OUTOFMEMORY);
}

HRESULT CDocumentStream::AddZipEntryFromMemory(std::u16string_view name, const void* bytes, size_t size)
{
    if (!m_zip) return E_UNEXPECTED;
    if (FAILED(m_hrFailure)) return m_hrFailure;
    if (size == 0) return S_OK;
    if (size > UINT32_MAX) return Fail(E_FAIL);
    const std::u16string entry(name);
    // Blank data (a sparse disk image, an empty picture) deflates so far that a reader would take
    // the entry for a bomb and leave it empty: such an entry is stored as it is, and opens again.
    uint32_t kind = ZIP_MEMORY;
    if (size > CDocumentFile::FreeInflation) {
        const uint64_t least = (size + CDocumentFile::MaxInflationRatio - 1) / CDocumentFile::MaxInflationRatio;
        // With a margin: the writer deflates in other pieces, which may pack a little tighter.
        if (ZipDeflatedSize(bytes, size, least + least / 8) < least + least / 8) kind = ZIP_MEMORY_STORED;
    }
    errno = 0;
    if (ZipAddEntry(m_zip, entry.c_str(), bytes, static_cast<uint32_t>(size), kind) != ZR_OK) {
        m_problem = SaveProblem(errno);
        return Fail(E_FAIL);
    }
    return S_OK;
}

HRESULT CDocumentStream::FinishArchive()
{
    const std::u16string name(CDocumentFile::DocumentEntry);
    ZRESULT added = ZR_ARGS;
    {
        ZipDeflated deflated;
        if (m_document.Size() > 0 && m_document.Finish(deflated)) {
            // A document that deflates beyond what a reader believes (a caption of millions of one
            // letter) is stored as it is, so that it opens again; as it is our own, it is no bomb.
            added = CDocumentFile::InflatesBelievably(deflated.size, deflated.data.size())
                        ? ZipAddDeflatedEntry(m_zip, name.c_str(), deflated)
                        : ZipAddDeflatedEntryStored(m_zip, name.c_str(), deflated);
        }
    }
    m_document.Abandon();
    // ZipClose reports any failure of the archive's life, so ZR_OK means every entry is complete.
    errno = 0;
    const ZRESULT closed = ZipClose(m_zip);
    m_zip = nullptr;
    if (added != ZR_OK || closed != ZR_OK) {
        m_problem = SaveProblem(errno);
        return E_FAIL;
    }
    // What the reader would refuse must not replace a document that opens. The reader judges every
    // entry by its packed bytes, so the archive just written is read back the same way (through the
    // descriptor: an in-place save has no path of its own).
    bn::zip::ZipReader written;
    std::vector<bn::zip::EntryInfo> entries;
    if (written.openDescriptor(m_file.fd()) != bn::zip::Error::None ||
        written.list(entries) != bn::zip::Error::None)
        return E_FAIL;
    if (const bn::zip::EntryInfo* excess = CDocumentFile::ExcessiveEntry(entries, written.archiveSize())) {
        m_problem = u"The document cannot be saved: its file would unpack to " +
                    CDocumentFile::SizeText(excess->uncompressedSize) + u" from " +
                    CDocumentFile::SizeText(excess->compressedSize) +
                    u", more than a document may, so it could not be opened again.";
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CDocumentStream::Commit()
{
    if (!m_file.isOpen()) return E_UNEXPECTED;
    HRESULT hr = m_hrFailure;
    if (SUCCEEDED(hr) && m_zip) hr = FinishArchive();
    if (m_zip) {
        ZipClose(m_zip);
        m_zip = nullptr;
    }
    if (SUCCEEDED(hr)) {
        if (const int rc = m_file.commit()) {
            m_problem = SaveProblem(rc);
            hr = E_FAIL;
        }
    }
    m_file.discard();
    m_bZipped = false;
    return hr;
}

void CDocumentStream::Discard()
{
    if (m_zip) {
        ZipClose(m_zip);
        m_zip = nullptr;
    }
    m_file.discard();
    m_document.Abandon();
    m_bZipped = false;
}
