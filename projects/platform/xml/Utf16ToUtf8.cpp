#include "platform/xml/Utf16ToUtf8.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace bn::xml {

namespace {

bool isLead(char16_t u) { return u >= 0xD800 && u < 0xDC00; }
bool isTrail(char16_t u) { return u >= 0xDC00 && u < 0xE000; }

} // namespace

Utf16ToUtf8::~Utf16ToUtf8()
{
    std::free(block_);
}

bool Utf16ToUtf8::reserve(size_t more)
{
    if (capacity_ - size_ >= more) return true;
    // Doubling: realloc moves a large block by remapping its pages, and pages never written are
    // never taken from the system, so the room ahead costs address space only.
    const size_t capacity = std::max({size_ + more, capacity_ * 2, size_t(64 * 1024)});
    void* grown = std::realloc(block_, capacity);
    if (!grown) return false;
    block_ = static_cast<char*>(grown);
    capacity_ = capacity;
    return true;
}

void Utf16ToUtf8::put(uint32_t code)
{
    char* out = block_ + size_;
    if (code < 0x80) {
        out[0] = char(code);
        size_ += 1;
    } else if (code < 0x800) {
        out[0] = char(0xC0 | (code >> 6));
        out[1] = char(0x80 | (code & 0x3F));
        size_ += 2;
    } else if (code < 0x10000) {
        out[0] = char(0xE0 | (code >> 12));
        out[1] = char(0x80 | ((code >> 6) & 0x3F));
        out[2] = char(0x80 | (code & 0x3F));
        size_ += 3;
    } else {
        out[0] = char(0xF0 | (code >> 18));
        out[1] = char(0x80 | ((code >> 12) & 0x3F));
        out[2] = char(0x80 | ((code >> 6) & 0x3F));
        out[3] = char(0x80 | (code & 0x3F));
        size_ += 4;
    }
}

bool Utf16ToUtf8::append(const char* bytes, size_t size)
{
    // A unit takes at most three bytes of UTF-8; a pair, four for two units.
    if (!reserve((size / 2 + 2) * 3)) return false;
    const auto* in = reinterpret_cast<const unsigned char*>(bytes);
    const unsigned char* end = in + size;
    auto unit = [&](char16_t u) {
        if (lead_) {
            const char16_t lead = std::exchange(lead_, 0);
            if (isTrail(u)) {
                put(0x10000 + ((uint32_t(lead) & 0x3FF) << 10) + (u & 0x3FF));
                return;
            }
        }
        if (isLead(u)) lead_ = u;
        else if (!isTrail(u)) put(u);
    };
    if (oddByte_ >= 0 && in < end) {
        unit(char16_t(oddByte_ | (*in++ << 8)));
        oddByte_ = -1;
    }
    while (end - in >= 2) {
        // Runs of ASCII, most of a document, eight units at a time: every high byte zero and
        // every low byte below 0x80.
        if (!lead_) {
            char* out = block_ + size_;
            const unsigned char* from = in;
            while (end - from >= 16) {
                uint64_t a, b;
                std::memcpy(&a, from, 8);
                std::memcpy(&b, from + 8, 8);
                if ((a | b) & 0xFF80FF80FF80FF80ull) break;
                for (int i = 0; i < 8; ++i)
                    out[i] = char(from[2 * i]);
                out += 8;
                from += 16;
            }
            size_ = size_t(out - block_);
            in = from;
            if (end - in < 2) break;
        }
        const char16_t u = char16_t(in[0] | (in[1] << 8));
        in += 2;
        if (u < 0x80 && !lead_) block_[size_++] = char(u);
        else unit(u);
    }
    if (in < end) oddByte_ = *in;
    return true;
}

pugi::xml_parse_result Utf16ToUtf8::parse(pugi::xml_document& doc, unsigned options)
{
    // The text ends in a NUL that the parser is given as part of it, as the parser's own
    // conversion does: the last character is then no special case, and a damaged document gets the
    // same complaint at the same place.
    if (!reserve(1)) {
        pugi::xml_parse_result failed;
        failed.status = pugi::status_out_of_memory;
        return failed;
    }
    block_[size_++] = 0;
    // The spare room goes back first; pugixml frees the block with free(), its default, which
    // this program never replaces.
    if (void* fitted = std::realloc(block_, size_)) block_ = static_cast<char*>(fitted);
    char* block = std::exchange(block_, nullptr);
    const size_t size = std::exchange(size_, 0);
    capacity_ = 0;
    return doc.load_buffer_inplace_own(block, size, options, pugi::encoding_utf8);
}

} // namespace bn::xml
