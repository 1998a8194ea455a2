// The bytes of an attachment, held once for every attachment that holds the same bytes: a map may
// name one file from many attachments (MindManager's name entries of their archive), and a copy for
// each would take gigabytes. Bytes never change once held; an attachment given others holds another
// block.
#pragma once
#include "platform/com/Bstr.h"

#include <cstddef>
#include <istream>
#include <memory>

class AttachmentBytes {
public:
    AttachmentBytes() = default; // no bytes

    // Holds `data`, `size` bytes from GlobalAlloc, taken over: or, when an attachment holds the same
    // bytes already, those (and `data` is freed). Throws std::bad_alloc, `data` freed, when even the
    // bookkeeping finds no memory.
    static AttachmentBytes Share(HGLOBAL data, size_t size);

    // Reads `size` bytes from `in` (a file's): the block of an attachment holding the same bytes
    // when one does, compared piece by piece as they are read, so that bytes held already take no
    // second block even for a moment; else a block of their own, shared as by Share.
    enum class ReadResult { Read, NoMemory, Unreadable };
    static ReadResult Read(std::istream& in, size_t size, AttachmentBytes& bytes);

    const void* Data() const;
    size_t Size() const;
    // The same block, not only equal bytes.
    bool Shares(const AttachmentBytes& other) const { return m_block && m_block == other.m_block; }

    struct Block; // defined where the blocks are kept

private:
    std::shared_ptr<const Block> m_block;
};
