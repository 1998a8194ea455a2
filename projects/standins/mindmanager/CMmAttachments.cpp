#include "standins/mindmanager/CMmAttachments.h"

#include "platform/com/Date.h"
#include "platform/com/ErrorInfo.h"
#include "platform/win/FileIo.h"
#include "platform/win/Folders.h"
#include "platform/win/SaveFile.h"
#include "platform/win/ShellOpen.h"
#include "platform/zip/Packer.h"
#include "standins/common/ZipEntry.h"
#include "standins/mindmanager/TopicXml.h"
#include "standins/mindmanager/UnpackedCopies.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace bn::standins::mm {

namespace {

constexpr const char* kSource = "MindManager";

HRESULT refuse(HRESULT hr, const std::string& description)
{
    com::setErrorInfo(kSource, description, IID_IMmAttachments);
    return hr;
}

std::string lacking(const MapAttachment& a)
{
    return "The attachment \"" + com::utf16ToUtf8(a.name) + "\" has no content: its map file lacks it.";
}

// Whether `path` is an empty plain file: one made to receive bytes, as a client's temporary copy is.
bool emptyFile(const std::string& path)
{
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
}

// Saves the bytes as `path`, a piece at a time as packed bytes unpack, or from where they were
// unpacked before, for bytes saved again. An empty file made for them becomes a read-only link to
// that unpacked copy where it can (nothing is written); a file with content, a document saved
// over, gets a copy of its own and keeps its mode. 0 or an errno value.
int saveBytes(const std::string& path, const AttachmentBytes& bytes, mode_t newFileMode = 0666)
{
    if (const UnpackedCopies::Opened copy = UnpackedCopies::instance().open(bytes); copy.fd() >= 0) {
        if (emptyFile(path) && win::SaveFile::replaceByLink(path, copy.file()) == 0) return 0;
        win::SaveFile save;
        if (const int e = save.open(path, newFileMode); e != 0) return e;
        if (copy.copyTo(save.fd())) return save.commit();
        // A copy that broke off is discarded; the bytes are unpacked afresh.
    }
    win::SaveFile save;
    if (const int e = save.open(path, newFileMode); e != 0) return e;
    int failed = 0;
    const bool whole = bytes.read([&](const uint8_t* data, size_t size) {
        if (!win::writeAll(save.fd(), data, size)) failed = errno ? errno : EIO;
        return failed == 0;
    });
    if (!whole) return failed ? failed : EIO;
    return save.commit();
}

const MapAttachment* findAttachment(const MapTopic& t, uint64_t id)
{
    for (const MapAttachment& a : t.attachments)
        if (a.id == id) return &a;
    return nullptr;
}

} // namespace

HRESULT CMmAttachments::get_Count(LONG* count)
{
    if (!count) return E_POINTER;
    return read([&](const MapTopic& t) {
        *count = LONG(t.attachments.size());
        return S_OK;
    });
}

HRESULT CMmAttachments::item(uint64_t id, IMmAttachment** attachment)
{
    return com::createInstance<CMmAttachment>(IID_IMmAttachment, reinterpret_cast<void**>(attachment), map_, guid_, id);
}

HRESULT CMmAttachments::get_Item(LONG index, IMmAttachment** attachment)
{
    if (!attachment) return E_POINTER;
    *attachment = nullptr;
    uint64_t id = 0;
    const HRESULT hr = read([&](const MapTopic& t) {
        if (index < 1 || size_t(index) > t.attachments.size()) return E_INVALIDARG;
        id = t.attachments[size_t(index - 1)].id;
        return S_OK;
    });
    return FAILED(hr) ? hr : item(id, attachment);
}

HRESULT CMmAttachments::Add(BSTR path, IMmAttachment** attachment)
{
    if (!attachment) return E_POINTER;
    *attachment = nullptr;
    if (!map_->topic(guid_)) return E_UNEXPECTED;
    const std::string file = com::utf16ToUtf8(com::bstrView(path));
    const std::string quoted = "\"" + file + "\"";
    struct stat st{};
    if (file.empty() || ::stat(file.c_str(), &st) != 0)
        return refuse(E_INVALIDARG, "The file " + quoted + " does not exist.");
    if (S_ISDIR(st.st_mode)) return refuse(E_INVALIDARG, quoted + " is a folder, not a file.");
    if (!S_ISREG(st.st_mode)) return refuse(E_INVALIDARG, quoted + " is no plain file.");
    if (uint64_t(st.st_size) > kMaxAttachmentSize)
        return refuse(E_INVALIDARG, quoted + " is larger than 200 MiB and is not attached.");
    MapAttachment added;
    try {
        // Packed as it is read, as the map's archive will hold it: a file of blank data takes the
        // memory of its packed bytes, not of its size.
        std::ifstream in(file, std::ios::binary);
        if (!in) return refuse(E_ACCESSDENIED, quoted + " cannot be read.");
        zip::Packer packer;
        std::vector<char> piece(size_t(1) << 20);
        uint64_t read = 0;
        while (in.read(piece.data(), std::streamsize(piece.size())) || in.gcount() > 0) {
            read += uint64_t(in.gcount());
            if (read > kMaxAttachmentSize) return refuse(E_INVALIDARG, quoted + " is larger than 200 MiB and is not attached.");
            if (!packer.feed(piece.data(), size_t(in.gcount()))) return E_OUTOFMEMORY;
        }
        if (in.bad()) return refuse(E_ACCESSDENIED, quoted + " cannot be read.");
        auto entry = std::make_shared<zip::StoredEntry>();
        if (!packer.finish(*entry)) return E_OUTOFMEMORY;
        entry->dosDate = dosDate(st.st_mtime);
        added.bytes = AttachmentBytes::packed(std::move(entry));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    added.entry = newAttachmentEntry();
    added.name = com::utf8ToUtf16(std::filesystem::path(file).filename().string());
    added.time = com::dateFromTimeT(st.st_mtime, com::DateZone::Local);
    const uint64_t id = added.id;
    const HRESULT hr = change([&](MapTopic& t) {
        t.attachments.push_back(std::move(added));
        return S_OK;
    });
    return FAILED(hr) ? hr : item(id, attachment);
}

HRESULT CMmAttachments::Remove(LONG index)
{
    return change([&](MapTopic& t) {
        if (index < 1 || size_t(index) > t.attachments.size()) return E_INVALIDARG;
        t.attachments.erase(t.attachments.begin() + (index - 1));
        return S_OK;
    });
}

template <class F> HRESULT CMmAttachment::readAttachment(F&& f) const
{
    return read([&](const MapTopic& t) {
        const MapAttachment* a = findAttachment(t, id_);
        return a ? f(*a) : E_UNEXPECTED;
    });
}

HRESULT CMmAttachment::get_Name(BSTR* value)
{
    return readAttachment([&](const MapAttachment& a) { return copyText(a.name, value); });
}

HRESULT CMmAttachment::put_Name(BSTR value)
{
    const std::u16string_view name = com::bstrView(value);
    if (name.empty() || name.find_first_of(u"/\\") != std::u16string_view::npos || name == u"." || name == u"..")
        return refuse(E_INVALIDARG, "An attachment's name is a plain file name, without folders.");
    if (readAttachment([](const MapAttachment&) { return S_OK; }) != S_OK) return E_UNEXPECTED;
    return change([&](MapTopic& t) {
        for (MapAttachment& a : t.attachments)
            if (a.id == id_) {
                a.name = name;
                return S_OK;
            }
        return E_UNEXPECTED;
    });
}

HRESULT CMmAttachment::get_Size(LONG* bytes)
{
    if (!bytes) return E_POINTER;
    return readAttachment([&](const MapAttachment& a) {
        *bytes = LONG(a.bytes.size());
        return S_OK;
    });
}

HRESULT CMmAttachment::get_Time(DATE* modified)
{
    if (!modified) return E_POINTER;
    return readAttachment([&](const MapAttachment& a) {
        *modified = a.time;
        return S_OK;
    });
}

HRESULT CMmAttachment::SaveAs(BSTR path)
{
    const std::string file = com::utf16ToUtf8(com::bstrView(path));
    return readAttachment([&](const MapAttachment& a) {
        if (a.missing) return refuse(E_FAIL, lacking(a));
        const int e = saveBytes(file, a.bytes);
        if (e != 0) return refuse(E_FAIL, "The attachment cannot be saved as \"" + file + "\": " + std::strerror(e) + ".");
        return S_OK;
    });
}

HRESULT CMmAttachment::Open()
{
    return readAttachment([&](const MapAttachment& a) {
        if (a.missing) return refuse(E_FAIL, lacking(a));
        // A folder of its own per copy, so the name can stay the attachment's; the copy is read-only
        // and not executable, and it is handed to the desktop's opener, never run.
        std::string folder = (std::filesystem::temp_directory_path() / "bnmindmanager-XXXXXX").string();
        if (!::mkdtemp(folder.data())) return refuse(E_FAIL, "No temporary copy of the attachment can be made.");
        const std::string copy = folder + "/" + win::plainFileName(com::utf16ToUtf8(a.name));
        if (saveBytes(copy, a.bytes, 0600) != 0 || ::chmod(copy.c_str(), 0400) != 0)
            return refuse(E_FAIL, "No temporary copy of the attachment can be made.");
        return win::shellOpen(copy) ? S_OK : refuse(E_FAIL, "The desktop cannot open \"" + copy + "\".");
    });
}

} // namespace bn::standins::mm
