// The stored form of a note's drawing: 32-bit little-endian integers, UTF-16LE strings preceded by
// their length in code units, and byte runs preceded by their length. VgdWriter appends to a
// growable buffer; VgdReader reads from outside input and throws DrawDataError at the first value
// that the data cannot hold, so no count read from a blob is ever trusted beyond the bytes left.
#pragma once
#include "platform/com/Types.h"

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Kinds of the records of the blob.
enum class DrawRecordKind : LONG {
    Shape = 2,
    Polygon = 5,
    TextBox = 6,
    Picture = 7,
    Background = 8,
    Embedded = 9,
};

// The fixed sizes of the format: the record kind and the base part every record carries.
constexpr size_t VgdKindSize = 4;
constexpr size_t VgdBasePartSize = 52;

class DrawDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class VgdWriter {
public:
    explicit VgdWriter(std::vector<BYTE>& out) : m_out(out) {}
    void Long(LONG value);
    void Kind(DrawRecordKind kind) { Long(LONG(kind)); }
    // The byte count, then the bytes.
    void Bytes(std::span<const BYTE> bytes);
    // The length in code units, then the code units.
    void String(std::u16string_view text);

private:
    std::vector<BYTE>& m_out;
};

class VgdReader {
public:
    explicit VgdReader(std::span<const BYTE> data) : m_data(data) {}
    bool AtEnd() const { return m_pos == m_data.size(); }
    size_t Remaining() const { return m_data.size() - m_pos; }
    size_t Position() const { return m_pos; }

    LONG Long();
    // A count of items of `itemSize` bytes that must all lie in what remains; `what` names it for the
    // error.
    LONG Count(size_t itemSize, const char* what);
    // A byte count and its bytes.
    std::vector<BYTE> Bytes();
    // A length and its code units; the value ends at the first zero code unit, as the program's
    // readers have always read it.
    std::u16string String();

private:
    std::span<const BYTE> m_data;
    size_t m_pos = 0;
};
