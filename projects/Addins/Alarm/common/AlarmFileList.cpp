#include "Addins/Alarm/common/AlarmFileList.h"

#include "common/AppendChildElement.h"
#include "common/KeepUnreadableFile.h"
#include "common/SetNodeAttribute.h"
#include "platform/com/Bstr.h"
#include "platform/win/FileIo.h"
#include "platform/win/Folders.h"
#include "platform/win/SaveFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace
{

// Nothing but blanks (after a byte-order mark): an empty list, with nothing in it to lose.
bool IsBlank(const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    size_t at = size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
    for (; at < size; ++at)
        if (bytes[at] != ' ' && bytes[at] != '\t' && bytes[at] != '\r' && bytes[at] != '\n') return false;
    return true;
}

// The element the parser was in when it stopped: the last element at the deepest level.
pugi::xml_node LastElement(pugi::xml_node node)
{
    for (pugi::xml_node child = node.last_child(); child; child = node.last_child()) {
        while (child && child.type() != pugi::node_element)
            child = child.previous_sibling();
        if (!child) break;
        node = child;
    }
    return node;
}

} // namespace

std::filesystem::path AlarmFileList::FilePath()
{
    const std::filesystem::path folder = bn::win::appDataFolder() / "Belltower";
    bn::win::makeUserFolder(folder);
    return folder / "AlarmFiles.xml";
}

AlarmFileList::Content AlarmFileList::Load(const std::filesystem::path& file)
{
    // Non-blocking: a pipe in the file's place must not hold the reader up.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return {{}, errno == ENOENT || errno == ENOTDIR ? Damage::None : Damage::Unreadable};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return {{}, Damage::Unreadable};
    }
    // Only the capped part is read: a list grown beyond it costs no more than a full one.
    const size_t size = size_t(std::min<uint64_t>(uint64_t(st.st_size), MaxFileSize));
    std::string bytes(size, '\0');
    const bool read = bn::win::readAll(fd, bytes.data(), size);
    ::close(fd);
    if (!read) return {{}, Damage::Unreadable};
    Content content = Parse(bytes.data(), bytes.size());
    if (uint64_t(st.st_size) > MaxFileSize) content.damage = Damage::TooLarge;
    return content;
}

std::vector<std::u16string> AlarmFileList::Read(const std::filesystem::path& file)
{
    return Load(file).paths;
}

AlarmFileList::Content AlarmFileList::Parse(const void* data, size_t size)
{
    Content content;
    pugi::xml_document doc;
    // A document that does not parse keeps the tree read up to the damage.
    const pugi::xml_parse_result parsed = doc.load_buffer(data, size, pugi::parse_default, pugi::encoding_auto);
    if (!parsed && !IsBlank(data, size)) content.damage = Damage::Damaged;
    const pugi::xml_node root = doc.document_element();
    pugi::xml_node taken;
    for (const pugi::xml_node child : root.children()) {
        if (child.type() != pugi::node_element) continue;
        const pugi::xml_attribute first = child.first_attribute();
        if (!first || first.next_attribute()) continue;
        if (content.paths.size() == MaxMaps) {
            content.damage = Damage::TooLarge;
            break;
        }
        content.paths.push_back(bn::com::utf8ToUtf16(first.value()));
        taken = child;
    }
    // The parser stopped inside this element's attribute: its value is cut short, no path.
    if (parsed.status == pugi::status_bad_attribute && taken && LastElement(root) == taken) content.paths.pop_back();
    return content;
}

std::string AlarmFileList::Format(const std::vector<std::u16string>& paths)
{
    pugi::xml_document doc;
    const pugi::xml_node root = AppendChildElement(doc, u"File");
    for (const std::u16string& path : paths)
        SetNodeAttribute(AppendChildElement(root, u"File"), u"FilePath", path);
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

size_t AlarmFileList::Fitting(const std::vector<std::u16string>& paths)
{
    if (paths.size() <= MaxMaps && Format(paths).size() <= MaxFileSize) return paths.size();
    // The root around one element with an empty path, then what each path's element adds to that.
    static const uint64_t kOne = Format({u""}).size();
    static const uint64_t kEmptyElement = Format({u"", u""}).size() - kOne;
    uint64_t size = kOne - kEmptyElement;
    const size_t count = std::min(paths.size(), MaxMaps);
    for (size_t i = 0; i < count; ++i) {
        size += Format({paths[i]}).size() - kOne + kEmptyElement;
        if (size > MaxFileSize) return i;
    }
    return count;
}

int AlarmFileList::Write(const std::filesystem::path& file, const std::vector<std::u16string>& paths)
{
    const std::string bytes = Format(paths);
    if (paths.size() > MaxMaps || bytes.size() > MaxFileSize) return EFBIG;
    return bn::win::SaveFile::write(file.string(), bytes.data(), bytes.size(), 0600);
}

bool AlarmFileList::KeepAside(const std::filesystem::path& file, std::filesystem::path& kept)
{
    return KeepUnreadableFile(file, KeptCopies, &kept);
}
