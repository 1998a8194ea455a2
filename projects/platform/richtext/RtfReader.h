// Reads RTF into a QTextDocument: code pages, Unicode escapes, font and colour tables, character
// and paragraph formats, tabs, line breaks, hyperlink fields, bookmarks (the anchor names of the text
// they hold), pictures, tables and lists. Unknown control words are skipped, and so are destinations
// marked ignorable.
#pragma once
#include <QByteArray>
#include <QString>
#include <QTextFormat>

#include <cstddef>
#include <functional>

class QTextDocument;

namespace bn::richtext {

// Groups nested deeper than this are refused. Mail programs nest thousands deep; the bound only
// keeps a hostile file from making the reader hold state for millions of open groups (each open
// group costs a few hundred bytes, so this is some tens of megabytes at most).
constexpr int MaxGroupDepth = 100000;

// The table cells a document holds at most: rows beyond them are read as lines of text (a million
// cells would take gigabytes to show). Tens of columns by hundreds of rows fit.
constexpr int MaxTableCells = 10000;

// A paragraph's borders, which a QTextDocument cannot show, ride on its block format so that writing
// gives them back: QString of RTF border words ("\brdrb\brdrs\brdrw10"), colours as "\brdrcf#rrggbb".
constexpr int ParagraphBordersProperty = QTextFormat::UserProperty + 0x5220;

// Replaces the content of `document` with `rtf`. False, with the document left empty and a reason
// in `error`, for input that is not RTF, nests too deep, holds a \bin longer than the data after it,
// or ends inside a group (a truncated file).
bool readRtf(const QByteArray& rtf, QTextDocument& document, QString* error = nullptr);

// The characters of text an editor lays out at most: a paragraph of megabytes takes gigabytes and
// minutes to lay out. A longer text shows its beginning (readRtfStart), read-only.
constexpr qsizetype MaxShownCharacters = 100000;

// As readRtf, reading text only up to `maxCharacters` characters: a longer text ends there with an
// ellipsis, and nothing after it is read, so that a note of megabytes is shown by its beginning
// without being held whole. `cut` tells whether it was.
bool readRtfStart(const QByteArray& rtf, QTextDocument& document, qsizetype maxCharacters, bool& cut,
                  QString* error = nullptr);

// Takes each piece of a text read in pieces, a document gone once the piece has been taken.
using RtfPiece = std::function<void(QTextDocument& piece)>;

// As readRtf, for a long text that is never held whole in a document: `piece` takes it a piece at a
// time, each of `blocks` top-level paragraphs or more but the last. A piece ends only where what it
// shows is what the whole document shows: between plain paragraphs (no list goes on across the cut,
// no table stands beside it) and before any list with numbers, which may go on after any cut. False
// as readRtf, found once the text has been read: the pieces taken so far are then not the text.
bool readRtfInPieces(const QByteArray& rtf, const RtfPiece& piece, size_t blocks, QString* error = nullptr);

// RTF when `data` begins with "{\rtf", plain text (UTF-8) otherwise. False when RTF was refused.
bool readRichText(const QByteArray& data, QTextDocument& document, QString* error = nullptr);

} // namespace bn::richtext
