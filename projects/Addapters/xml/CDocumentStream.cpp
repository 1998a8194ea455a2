#include "Addapters/xml/CDocumentStream.h"

#include "Addapters/xml/CDocumentFile.h"
#include "platform/com/Bstr.h"
#include "platform/win/FileIo.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <new>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

// Room the temporary name leaves for the target's name: a folder entry holds at most 255 bytes,
// and a target whose name is near that long must still be savable.
constexpr size_t kTargetNameInTemp = 200;

// A name for the temporary file that stays hidden in file lists and names its target.
std::string temporaryName(const std::string& fileName, std::mt19937_64& random)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string name = "." + fileName.substr(0, kTargetNameInTemp) + ".";
    uint64_t bits = random();
    for (int i = 0; i < 12; ++i, bits >>= 4)
        name += digits[bits & 0xF];
    return name + ".tmp";
}

void syncFolder(const fs::path& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd); // best effort: the rename is done, this only hurries it to the disk
        ::close(fd);
    }
}

} // namespace

CDocumentStream::~CDocumentStream()
{
    Discard();
}

HRESULT CDocumentStream::Open(std::u16string_view path, bool zipped)
{
    Discard();
    m_hrFailure = S_OK;
    m_document.clear();
    std::string target = bn::com::utf16ToUtf8(path);
    if (target.empty()) return E_FAIL;
    std::error_code ec;
    // Saving through a symbolic link replaces the file it points to, not the link.
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        const fs::path resolved = fs::weakly_canonical(target, ec);
        if (ec) return E_FAIL;
        target = resolved.string();
    }
    const fs::path targetPath(target);
    if (!targetPath.has_filename() || fs::is_directory(targetPath, ec)) return E_FAIL;

    struct stat existing {
    };
    const bool replacing = ::stat(target.c_str(), &existing) == 0;
    std::mt19937_64 random(std::random_device{}());
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        const fs::path temp = targetPath.parent_path() / temporaryName(targetPath.filename().string(), random);
        m_fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            m_tempPath = temp.string();
        else if (errno != EEXIST)
            return E_FAIL;
    }
    if (m_fd < 0) return E_FAIL;
    // The new file keeps the permissions of the one it replaces.
    if (replacing) ::fchmod(m_fd, existing.st_mode & 07777);
    m_targetPath = target;
    m_bZipped = zipped;
    if (zipped) {
        m_zip = ZipCreateOnHandle(&m_fd, 0, ZIP_HANDLE);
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
    if (m_fd < 0) return E_UNEXPECTED;
    if (FAILED(m_hrFailure)) return m_hrFailure;
    if (count == 0) return S_OK;
    const char* p = static_cast<const char*>(bytes);
    if (m_bZipped) {
        if (m_document.size() + count > CDocumentFile::MaxDocumentSize)
            return Fail(E_FAIL); // it would be refused when read
        try {
            m_document.insert(m_document.end(), p, p + count);
        } catch (const std::bad_alloc&) {
            return Fail(E_OUTOFMEMORY);
        }
        return S_OK;
    }
    return bn::win::writeAll(m_fd, p, count) ? S_OK : Fail(E_FAIL);
}

HRESULT CDocumentStream::AddZipEntryFromMemory(std::u16string_view name, const void* bytes, size_t size)
{
    if (!m_zip) return E_UNEXPECTED;
    if (FAILED(m_hrFailure)) return m_hrFailure;
    if (size == 0) return S_OK;
    if (size > UINT32_MAX) return Fail(E_FAIL);
    const std::u16string entry(name);
    if (ZipAddEntry(m_zip, entry.c_str(), bytes, static_cast<uint32_t>(size), ZIP_MEMORY) != ZR_OK) return Fail(E_FAIL);
    return S_OK;
}

HRESULT CDocumentStream::FinishArchive()
{
    const std::u16string name(CDocumentFile::DocumentEntry);
    ZRESULT added = ZR_ARGS;
    if (!m_document.empty())
        added =
            ZipAddEntry(m_zip, name.c_str(), m_document.data(), static_cast<uint32_t>(m_document.size()), ZIP_MEMORY);
    std::vector<char>().swap(m_document);
    // ZipClose reports any failure of the archive's life, so ZR_OK means every entry is complete.
    const ZRESULT closed = ZipClose(m_zip);
    m_zip = nullptr;
    return added == ZR_OK && closed == ZR_OK ? S_OK : E_FAIL;
}

HRESULT CDocumentStream::Commit()
{
    if (m_fd < 0) return E_UNEXPECTED;
    HRESULT hr = m_hrFailure;
    if (SUCCEEDED(hr) && m_zip) hr = FinishArchive();
    if (m_zip) {
        ZipClose(m_zip);
        m_zip = nullptr;
    }
    if (SUCCEEDED(hr) && ::fsync(m_fd) != 0) hr = E_FAIL;
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && SUCCEEDED(hr)) hr = E_FAIL;
    if (SUCCEEDED(hr) && ::rename(m_tempPath.c_str(), m_targetPath.c_str()) != 0) hr = E_FAIL;
    if (FAILED(hr)) {
        ::unlink(m_tempPath.c_str());
    } else {
        syncFolder(fs::path(m_targetPath).parent_path());
    }
    m_tempPath.clear();
    m_bZipped = false;
    return hr;
}

void CDocumentStream::Discard()
{
    if (m_zip) {
        ZipClose(m_zip);
        m_zip = nullptr;
    }
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
        ::unlink(m_tempPath.c_str());
    }
    m_tempPath.clear();
    std::vector<char>().swap(m_document);
    m_bZipped = false;
}
