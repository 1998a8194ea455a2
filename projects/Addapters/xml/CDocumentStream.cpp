#include "Addapters/xml/CDocumentStream.h"

#include "Addapters/xml/CDocumentFile.h"
#include "platform/com/Bstr.h"
#include "platform/win/FileIo.h"

#include <cstdint>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

CDocumentStream::~CDocumentStream()
{
    Discard();
}

HRESULT CDocumentStream::Open(std::u16string_view path, bool zipped)
{
    Discard();
    m_hrFailure = S_OK;
    m_problem.clear();
    m_attachmentBytes = 0;
    m_document.Abandon();
    const std::string target = bn::com::utf16ToUtf8(path);
    if (target.empty() || m_file.open(target) != 0) return E_FAIL;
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
    return bn::win::writeAll(m_file.fd(), p, count) ? S_OK : Fail(E_FAIL);
}

HRESULT CDocumentStream::Write(std::vector<char> bytes)
{
    if (!m_file.isOpen()) return E_UNEXPECTED;
    if (FAILED(m_hrFailure)) return m_hrFailure;
    if (bytes.empty()) return S_OK;
    if (!m_bZipped) return bn::win::writeAll(m_file.fd(), bytes.data(), bytes.size()) ? S_OK : Fail(E_FAIL);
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
    if (ZipAddEntry(m_zip, entry.c_str(), bytes, static_cast<uint32_t>(size), ZIP_MEMORY) != ZR_OK) return Fail(E_FAIL);
    m_attachmentBytes += size;
    return S_OK;
}

HRESULT CDocumentStream::FinishArchive()
{
    const std::u16string name(CDocumentFile::DocumentEntry);
    ZRESULT added = ZR_ARGS;
    uint64_t documentBytes = 0;
    {
        ZipDeflated deflated;
        if (m_document.Size() > 0 && m_document.Finish(deflated))
            added = ZipAddDeflatedEntry(m_zip, name.c_str(), deflated);
        documentBytes = deflated.size;
    }
    m_document.Abandon();
    // ZipClose reports any failure of the archive's life, so ZR_OK means every entry is complete.
    const ZRESULT closed = ZipClose(m_zip);
    m_zip = nullptr;
    if (added != ZR_OK || closed != ZR_OK) return E_FAIL;
    // What the reader would refuse must not replace a document that opens.
    struct stat written {
    };
    if (::fstat(m_file.fd(), &written) != 0) return E_FAIL;
    if (const uint64_t excess = CDocumentFile::ExcessiveInflation(documentBytes, documentBytes + m_attachmentBytes,
                                                                 uint64_t(written.st_size))) {
        m_problem = u"The document cannot be saved: its file would unpack to " + CDocumentFile::SizeText(excess) +
                    u" from " + CDocumentFile::SizeText(uint64_t(written.st_size)) +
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
    if (SUCCEEDED(hr) && m_file.commit() != 0) hr = E_FAIL;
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
