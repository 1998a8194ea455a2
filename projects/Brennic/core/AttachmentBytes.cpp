#include "Brennic/core/AttachmentBytes.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <string_view>
#include <unordered_map>
#include <vector>

struct AttachmentBytes::Block {
    Block(HGLOBAL d, size_t s) : data(d), size(s) {}
    ~Block() { GlobalFree(data); }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    HGLOBAL data;
    size_t size;
};

namespace {

// A key of the bytes that costs little for any size: the size and some short runs spread over the
// bytes. Blocks of equal keys are compared whole.
size_t KeyOf(const unsigned char* bytes, size_t size)
{
    constexpr size_t kRuns = 64, kRun = 64;
    const auto hash = [](const unsigned char* p, size_t n) {
        return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(p), n));
    };
    size_t key = std::hash<size_t>{}(size);
    if (size <= kRuns * kRun) return key ^ hash(bytes, size);
    for (size_t i = 0; i < kRuns; ++i)
        key = key * 31 + hash(bytes + (size - kRun) / (kRuns - 1) * i, kRun);
    return key;
}

// The blocks held, by size, each with its key. Entries of blocks let go are dropped whenever the
// table has doubled.
struct Held {
    size_t key;
    std::weak_ptr<const AttachmentBytes::Block> block;
};
struct Table {
    std::mutex lock;
    std::unordered_multimap<size_t, Held> blocks;
    size_t purgeAt = 64;
};

Table& HeldBlocks()
{
    static Table* table = new Table; // never destroyed: attachments may outlive the statics at exit
    return *table;
}

} // namespace

AttachmentBytes AttachmentBytes::Share(HGLOBAL data, size_t size)
{
    AttachmentBytes bytes;
    if (!data) return bytes;
    const auto* p = static_cast<const unsigned char*>(data);
    const size_t key = KeyOf(p, size);
    Table& table = HeldBlocks();
    try {
        std::lock_guard<std::mutex> guard(table.lock);
        const auto [from, to] = table.blocks.equal_range(size);
        for (auto it = from; it != to && !bytes.m_block; ++it) {
            if (it->second.key != key) continue;
            std::shared_ptr<const Block> candidate = it->second.block.lock();
            if (candidate && std::memcmp(candidate->data, p, size) == 0) bytes.m_block = candidate;
        }
        if (!bytes.m_block) {
            bytes.m_block = std::make_shared<const Block>(data, size);
            data = nullptr; // the block owns it now
            if (table.blocks.size() >= table.purgeAt) {
                std::erase_if(table.blocks, [](const auto& entry) { return entry.second.block.expired(); });
                table.purgeAt = std::max<size_t>(64, 2 * table.blocks.size());
            }
            table.blocks.emplace(size, Held{key, bytes.m_block});
        }
    } catch (const std::bad_alloc&) {
        if (!bytes.m_block) {
            GlobalFree(data);
            throw;
        }
        // Held, only not found by the attachments to come.
    }
    GlobalFree(data); // the same bytes were held already
    return bytes;
}

AttachmentBytes::ReadResult AttachmentBytes::Read(std::istream& in, size_t size, AttachmentBytes& bytes)
{
    std::vector<std::shared_ptr<const Block>> alike;
    {
        Table& table = HeldBlocks();
        std::lock_guard<std::mutex> guard(table.lock);
        const auto [from, to] = table.blocks.equal_range(size);
        for (auto it = from; it != to; ++it)
            if (std::shared_ptr<const Block> block = it->second.block.lock()) alike.push_back(std::move(block));
    }
    // Each piece read drops the blocks it differs from; one left at the end holds these bytes.
    constexpr size_t kPiece = size_t(1) << 20;
    std::vector<char> piece(alike.empty() ? 0 : std::min(size, kPiece));
    std::shared_ptr<const Block> matched; // the last to differ: it holds the bytes before `done`
    size_t done = 0, got = 0;
    while (!alike.empty() && done < size) {
        got = std::min(kPiece, size - done);
        if (!in.read(piece.data(), std::streamsize(got))) return ReadResult::Unreadable;
        matched = alike.back();
        std::erase_if(alike, [&](const auto& block) {
            return std::memcmp(static_cast<const char*>(block->data) + done, piece.data(), got) != 0;
        });
        if (!alike.empty()) done += got;
    }
    if (!alike.empty()) {
        bytes.m_block = std::move(alike.front());
        return ReadResult::Read;
    }
    HGLOBAL data = GlobalAlloc(GMEM_FIXED, size);
    if (!data) return ReadResult::NoMemory;
    auto* p = static_cast<char*>(data);
    if (matched) {
        std::memcpy(p, matched->data, done);
        std::memcpy(p + done, piece.data(), got);
        done += got;
    }
    if (done < size && !in.read(p + done, std::streamsize(size - done))) {
        GlobalFree(data);
        return ReadResult::Unreadable;
    }
    bytes = Share(data, size);
    return ReadResult::Read;
}

const void* AttachmentBytes::Data() const { return m_block ? m_block->data : nullptr; }

size_t AttachmentBytes::Size() const { return m_block ? m_block->size : 0; }
