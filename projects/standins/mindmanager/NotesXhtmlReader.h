// The XHTML of a topic's notes (what ap:NotesXhtmlData holds) read into a rich-text document as
// MindManager shows it: by Qt's HTML reader, and then set right where that reads otherwise (a named
// link is a link over all its text, a paragraph has no space around it and an empty one is one line,
// a cell's fill is the cell's alone, and a paragraph after a table follows it without an empty line).
#pragma once
#include "platform/richtext/InsideTextDocument.h"
#include "standins/mindmanager/NotePieces.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace bn::standins::mm
{

// A text of the notes this long (in UTF-8) goes into the document past Qt's HTML reader, which would
// hold it several times over: Qt reads the notes with one character standing in for it, and the text
// takes that character's place and format afterwards. Only a text that Qt takes as it is goes so
// (no control characters; blanks Qt would fold only in notes where it folds every run of them, which
// are folded as it goes), so that the document is the one Qt would read.
inline constexpr size_t kNoteTextPastQt = 64u << 10;

// A note's pictures come from the map's own entries only: `document` reads no file an <img> names.
// `pastQtFrom`: the length from which a text goes past Qt's reader (tests set it low). False when the
// notes hold nothing, not even an empty line.
bool readNotesXhtml(std::string_view xhtml, richtext::InsideTextDocument& document,
                    size_t pastQtFrom = kNoteTextPastQt);

// The notes read as readNotesXhtml reads them, into a document that `each` gets, or, when they hold
// very many paragraphs (NotePieces of `pieceBlocks`), into a document for each piece in turn, gone
// before the next is read: the documents one after another hold what the one document of a whole
// read holds. False when the notes hold nothing.
bool readNotesXhtmlInPieces(std::string_view xhtml, const std::function<void(richtext::InsideTextDocument&)>& each,
                            size_t pieceBlocks = kNotePieceBlocks, size_t pastQtFrom = kNoteTextPastQt);

// The blanks that a <span> of class `kind` holding `text` (UTF-8) stands for, when the program wrote
// it for blanks: a tab, or a space for each no-break space.
std::optional<std::string> markedBlanks(std::string_view kind, std::string_view text);

} // namespace bn::standins::mm
