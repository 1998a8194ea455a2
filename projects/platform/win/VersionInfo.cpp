#include "platform/win/VersionInfo.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bn::win {

namespace {

constexpr uint32_t kShtNote = 7;
constexpr uint32_t kPtNote = 4;
constexpr uint32_t kVersionNoteType = 1;
constexpr std::string_view kOwner("Brennic\0", 8);
constexpr uint64_t kMaxNoteArea = 1u << 20; // a note section of ours is a few hundred bytes

// The integers of the file, in its byte order.
class Fields {
public:
    Fields(const unsigned char* bytes, size_t size, bool bigEndian) : bytes_(bytes), size_(size), big_(bigEndian) {}
    bool has(size_t offset, size_t width) const { return offset <= size_ && width <= size_ - offset; }
    uint64_t get(size_t offset, size_t width) const
    {
        uint64_t v = 0;
        for (size_t i = 0; i < width; ++i) {
            const unsigned char b = bytes_[offset + (big_ ? i : width - 1 - i)];
            v = v << 8 | b;
        }
        return v;
    }

private:
    const unsigned char* bytes_;
    size_t size_;
    bool big_;
};

// One note area (a section or a segment): the record when it holds one. `found` tells whether it
// did; false is returned for a damaged record.
bool scanNotes(const std::vector<unsigned char>& area, bool big, uint64_t align, VersionInfo& info, bool& found,
               std::string& error)
{
    const Fields f(area.data(), area.size(), big);
    // Name and description start at offsets aligned within the area.
    const auto aligned = [align](uint64_t n) { return (n + align - 1) / align * align; };
    uint64_t pos = 0;
    while (f.has(size_t(pos), 12)) {
        const uint64_t nameSize = f.get(size_t(pos), 4), descSize = f.get(size_t(pos) + 4, 4);
        const uint64_t type = f.get(size_t(pos) + 8, 4);
        const uint64_t name = pos + 12, desc = aligned(name + nameSize), next = aligned(desc + descSize);
        if (desc > area.size() || descSize > area.size() - desc) return true; // the rest is not a note
        const std::string_view owner(reinterpret_cast<const char*>(area.data() + name), size_t(nameSize));
        if (owner == kOwner && type == kVersionNoteType) {
            found = true;
            const Fields d(area.data() + desc, size_t(descSize), big);
            if (!d.has(0, 16)) {
                error = "the version record is damaged (too short)";
                return false;
            }
            for (size_t i = 0; i < 4; ++i) {
                info.fileVersion[i] = uint16_t(d.get(i * 2, 2));
                info.productVersion[i] = uint16_t(d.get(8 + i * 2, 2));
            }
            const char* text = reinterpret_cast<const char*>(area.data() + desc);
            size_t at = 16;
            const auto nextText = [&](std::string& out) {
                const void* end = at < descSize ? std::memchr(text + at, 0, size_t(descSize) - at) : nullptr;
                if (!end) return false;
                out.assign(text + at, static_cast<const char*>(end));
                at = size_t(static_cast<const char*>(end) - text) + 1;
                return true;
            };
            while (true) {
                std::string key, value;
                if (!nextText(key) || (!key.empty() && !nextText(value))) {
                    error = "the version record is damaged (a text is not terminated)";
                    return false;
                }
                if (key.empty()) return true;
                info.strings.emplace_back(std::move(key), std::move(value));
            }
        }
        if (next <= pos) return true;
        pos = next;
    }
    return true;
}

} // namespace

VersionRead parseVersionInfo(const ReadAt& read, VersionInfo& info, std::string& error)
{
    info = VersionInfo();
    unsigned char ident[64] = {};
    if (!read(0, 16, ident) || std::memcmp(ident, "\x7F" "ELF", 4) != 0) {
        error = "not an ELF file";
        return VersionRead::NotReadable;
    }
    const bool wide = ident[4] == 2, big = ident[5] == 2;
    if ((ident[4] != 1 && ident[4] != 2) || (ident[5] != 1 && ident[5] != 2)) {
        error = "an ELF file of an unknown kind";
        return VersionRead::NotReadable;
    }
    const size_t headerSize = wide ? 64 : 52;
    if (!read(0, headerSize, ident)) {
        error = "the ELF header is cut off";
        return VersionRead::NotReadable;
    }
    const Fields h(ident, headerSize, big);
    const uint64_t phoff = wide ? h.get(32, 8) : h.get(28, 4), shoff = wide ? h.get(40, 8) : h.get(32, 4);
    const uint64_t phentsize = h.get(wide ? 54 : 42, 2), phnum = h.get(wide ? 56 : 44, 2);
    const uint64_t shentsize = h.get(wide ? 58 : 46, 2), shnum = h.get(wide ? 60 : 48, 2);

    // Note areas from the section headers, else from the program headers (a file without sections).
    struct Area {
        uint64_t offset, size, align;
    };
    std::vector<Area> areas;
    const auto collect = [&](uint64_t tableOffset, uint64_t count, uint64_t entrySize, bool sections) {
        const size_t need = sections ? (wide ? 64 : 40) : (wide ? 56 : 32);
        if (count == 0 || tableOffset == 0 || entrySize < need) return;
        std::vector<unsigned char> entry(need);
        for (uint64_t i = 0; i < count; ++i) {
            if (!read(tableOffset + i * entrySize, need, entry.data())) return;
            const Fields e(entry.data(), need, big);
            const uint64_t type = e.get(sections ? 4 : 0, 4);
            if (type != (sections ? kShtNote : kPtNote)) continue;
            if (sections)
                areas.push_back(wide ? Area{e.get(24, 8), e.get(32, 8), e.get(48, 8)}
                                     : Area{e.get(16, 4), e.get(20, 4), e.get(32, 4)});
            else
                areas.push_back(wide ? Area{e.get(8, 8), e.get(32, 8), e.get(48, 8)}
                                     : Area{e.get(4, 4), e.get(16, 4), e.get(28, 4)});
        }
    };
    collect(shoff, shnum, shentsize, true);
    if (areas.empty()) collect(phoff, phnum, phentsize, false);

    for (const Area& area : areas) {
        if (area.size == 0 || area.size > kMaxNoteArea) continue;
        std::vector<unsigned char> bytes(size_t(area.size));
        if (!read(area.offset, bytes.size(), bytes.data())) continue;
        bool found = false;
        if (!scanNotes(bytes, big, area.align == 8 ? 8 : 4, info, found, error)) return VersionRead::NoRecord;
        if (found) return VersionRead::Found;
    }
    error = "the file carries no version record";
    return VersionRead::NoRecord;
}

VersionRead readVersionInfo(const std::filesystem::path& file, VersionInfo& info, std::string& error)
{
    // Non-blocking, so that a FIFO given by mistake cannot hang the open.
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = std::strerror(errno);
        return VersionRead::NotReadable;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        error = "not a regular file";
        return VersionRead::NotReadable;
    }
    const uint64_t fileSize = uint64_t(st.st_size);
    const ReadAt read = [fd, fileSize](uint64_t offset, size_t size, void* out) {
        if (offset > fileSize || size > fileSize - offset) return false;
        auto* to = static_cast<char*>(out);
        while (size > 0) {
            const ssize_t n = pread(fd, to, size, off_t(offset));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            to += n;
            offset += uint64_t(n);
            size -= size_t(n);
        }
        return true;
    };
    const VersionRead result = parseVersionInfo(read, info, error);
    close(fd);
    return result;
}

} // namespace bn::win
