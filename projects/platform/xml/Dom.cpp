#include "platform/xml/Dom.h"

#include "platform/com/Bstr.h"
#include "platform/win/FileIo.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bn::xml {

namespace {

// parse_ws_pcdata_single: notes or a description that are only blanks are text, not layout.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

// Iterative, as a document read from outside may nest elements far deeper than the stack allows:
// into an element's children, else on to the next sibling of the node or of its nearest ancestor
// below `node` that has one.
void appendText(const pugi::xml_node& node, std::string& out)
{
    pugi::xml_node c = node.first_child();
    while (c) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            out += c.value();
        else if (c.type() == pugi::node_element && c.first_child()) {
            c = c.first_child();
            continue;
        }
        while (!c.next_sibling() && c.parent() != node)
            c = c.parent();
        c = c.next_sibling();
    }
}

} // namespace

bool load(pugi::xml_document& doc, const void* data, size_t size)
{
    const pugi::xml_parse_result r = doc.load_buffer(data, size, kParseOptions, pugi::encoding_auto);
    return static_cast<bool>(r);
}

bool loadText(pugi::xml_document& doc, std::u16string_view text)
{
    const pugi::xml_parse_result r =
        doc.load_buffer(text.data(), text.size() * sizeof(char16_t), kParseOptions, pugi::encoding_utf16);
    return static_cast<bool>(r);
}

bool loadFile(pugi::xml_document& doc, const std::string& path)
{
    return static_cast<bool>(loadRegularFile(doc, path, kParseOptions, pugi::encoding_auto));
}

bool loadFile(pugi::xml_document& doc, const std::string& path, uint64_t maxSize, FileRefusal& refusal)
{
    return static_cast<bool>(loadRegularFile(doc, path, kParseOptions, pugi::encoding_auto, maxSize, &refusal));
}

pugi::xml_parse_result loadRegularFile(pugi::xml_document& doc, const std::string& path, unsigned options,
                                       pugi::xml_encoding encoding, uint64_t maxSize, FileRefusal* refusal)
{
    FileRefusal ignored;
    FileRefusal& why = refusal ? *refusal : ignored;
    why = FileRefusal::Unreadable;
    doc.reset();
    pugi::xml_parse_result result;
    result.status = pugi::status_io_error;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            result.status = pugi::status_file_not_found;
            why = FileRefusal::Missing;
        }
        return result;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (!S_ISREG(st.st_mode)) why = FileRefusal::NotAFile;
        ::close(fd);
        return result;
    }
    // The size is judged before the block is taken: a sparse file may claim gigabytes it never
    // stored. Only `size` bytes are read, so a file that grows meanwhile cannot go beyond it.
    if (uint64_t(st.st_size) > maxSize || uint64_t(st.st_size) > SIZE_MAX) {
        ::close(fd);
        result.status = pugi::status_out_of_memory;
        why = FileRefusal::TooLarge;
        return result;
    }
    // The document takes over the block, so the text is not copied once more.
    const size_t size = size_t(st.st_size);
    void* block = size > 0 ? pugi::get_memory_allocation_function()(size) : nullptr;
    if (size > 0 && !block) {
        ::close(fd);
        result.status = pugi::status_out_of_memory;
        why = FileRefusal::TooLarge;
        return result;
    }
    const bool read = bn::win::readAll(fd, block, size);
    ::close(fd);
    if (!read) {
        if (block) pugi::get_memory_deallocation_function()(block);
        return result;
    }
    if (!block) {
        why = FileRefusal::Empty;
        return doc.load_buffer("", 0, options, encoding);
    }
    result = doc.load_buffer_inplace_own(block, size, options, encoding);
    why = result ? FileRefusal::None : FileRefusal::NotXml;
    return result;
}

std::u16string attribute(const pugi::xml_node& node, const char* name)
{
    const pugi::xml_attribute a = node.attribute(name);
    return a ? bn::com::utf8ToUtf16(a.value()) : std::u16string();
}

std::u16string text(const pugi::xml_node& node)
{
    std::string out;
    appendText(node, out);
    return bn::com::utf8ToUtf16(out);
}

std::u16string name(const pugi::xml_node& node) { return bn::com::utf8ToUtf16(node.name()); }

} // namespace bn::xml
