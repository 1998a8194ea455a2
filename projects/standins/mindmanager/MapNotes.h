// A topic's notes as clients see them (RTF, plain text) and as map files hold them (XHTML in
// ap:NotesGroup with a plain-text preview beside it). Notes read from a file stay XHTML until a
// client sets new RTF; they are converted when asked for, so that reading a map parses no note.
#pragma once
#include "standins/mindmanager/MapTopic.h"

#include <string>

namespace bn::standins::mm
{

std::u16string notesRtfOf(const MapTopic& topic);
std::u16string notesTextOf(const MapTopic& topic);
// Sets the notes; false (and the notes as they were) when `rtf` is what notesRtfOf gives already,
// so that notes a client reads and puts back keep the file's XHTML.
bool setNotesRtf(MapTopic& topic, std::u16string rtf);
// ap:NotesGroup for RTF notes set here ("" when there are none); `ap` is the element prefix.
std::string notesGroupXml(const MapTopic& topic, const std::string& ap);

// The plain text of XHTML notes: blocks and line breaks become line feeds.
std::u16string xhtmlPlainText(std::string_view xhtml);

} // namespace bn::standins::mm
