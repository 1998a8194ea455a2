// A topic's notes as clients see them (RTF, plain text) and as map files hold them (XHTML in
// ap:NotesGroup with a plain-text preview beside it, and an ap:NotesData for each picture). Notes
// read from a file stay XHTML until a client sets new RTF; they are converted when asked for, so
// that reading a map parses no note. The RTF carries each picture as the rich-text editor writes
// one (\pict with the PNG or JPEG bytes), so that a picture put back in edited notes is known again
// by its bytes and keeps its entry.
#pragma once
#include "standins/mindmanager/MapTopic.h"
#include "standins/mindmanager/NotePieces.h"

#include <QByteArray>

#include <functional>
#include <string>

namespace bn::standins::mm
{

std::u16string notesRtfOf(const MapTopic& topic);
// The RTF of notes still as a file's XHTML (notesAsRead), as its bytes (7-bit text): the long notes of
// a file are not widened to UTF-16 to be handed on. `pieceBlocks`: notes of as many top-level
// paragraphs as two pieces of it take are read a piece at a time (NotePieces; tests set it low).
QByteArray notesRtfBytesOf(const MapTopic& topic, size_t pieceBlocks = kNotePieceBlocks);
std::u16string notesTextOf(const MapTopic& topic);
// Sets the notes; false (and the notes as they were) when `rtf` is what notesRtfOf gives already,
// so that notes a client reads and puts back keep the file's XHTML. The notes' pictures become those
// of `rtf`: one the notes held before (the same bytes) keeps its name and entry, a new one gets a new
// entry, and one no longer there goes.
bool setNotesRtf(MapTopic& topic, std::u16string_view rtf);

// The entry a picture's bytes are written under in a map file (TopicWriter::entryOf).
using EntryNamer = std::function<std::string(const MapAttachment&)>;
// ap:NotesGroup for RTF notes set here ("" when there are none); `ap` and `cor` are the element
// prefixes; `entryOf` names each picture's entry (null: the picture's own). `pieceBlocks`: RTF notes
// of more paragraphs are read and written a piece at a time (readRtfInPieces; tests set it low).
std::string notesGroupXml(const MapTopic& topic, const std::string& ap, const std::string& cor,
                          const EntryNamer& entryOf, size_t pieceBlocks = kNotePieceBlocks);
// `asRead`, the ap:NotesGroup of notes as a file or a client's XML gave them, with each picture's
// entry as `entryOf` names it now.
std::string notesGroupAsRead(const MapTopic& topic, std::string asRead, const EntryNamer& entryOf);

// The plain text of XHTML notes: blocks and line breaks become line feeds.
std::u16string xhtmlPlainText(std::string_view xhtml);

} // namespace bn::standins::mm
