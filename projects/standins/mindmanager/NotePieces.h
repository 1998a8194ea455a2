// A note's XHTML of very many paragraphs cut into pieces between them: Qt's HTML reader, which holds
// a record of each element it reads (hundreds of bytes for a short paragraph), then reads a piece at
// a time. Each piece is the notes around their paragraphs (the root and its <body>, the head) with
// those of the piece alone. The notes are cut only between two paragraphs of their top level that
// show text and hold inline elements alone, so that no list, table or text goes from a piece into
// the next, and only in notes whose styles tie no element to others before it (a block's user
// state, a way to display an element, a style sheet's selector of siblings).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace bn::standins::mm
{

// The top-level elements of a piece, when the notes hold enough of them to be read in pieces.
inline constexpr size_t kNotePieceBlocks = 4096;

class NotePieces
{
  public:
    // Pieces of `blocks` top-level elements or more each; none when the notes are not cut.
    NotePieces(std::string_view xhtml, size_t blocks = kNotePieceBlocks);

    size_t size() const { return m_cuts.empty() ? 0 : m_cuts.size() + 1; }
    // The XHTML of piece `i` (from 0).
    std::string piece(size_t i) const;

  private:
    std::string_view m_xhtml;
    size_t m_opening = 0;       // where the first top-level element begins: what comes before opens each piece
    std::string m_closing;      // the end tags that close each piece but the last
    std::vector<size_t> m_cuts; // where each piece after the first begins
};

} // namespace bn::standins::mm
