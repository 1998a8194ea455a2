// A Windows metafile (WMF, with or without its placeable header) or enhanced metafile (EMF) shown in
// notes. Qt cannot draw one, so the notes show a placeholder, but their RTF carries the picture as a
// rich-text editor writes it: a \pict group of its kind (\wmetafile8, \emfblip) holding its bytes,
// which a client keeps as it came. The group given back yields the same file bytes, so a note set
// from that RTF (on this topic or another) holds the picture the map had. A WMF's placeable header,
// which a \wmetafile group has no room for, travels in an ignorable destination of the group.
#pragma once
#include <QByteArray>
#include <QSize>

#include <optional>

namespace bn::standins::mm
{

// The \pict group of a metafile's file bytes, shown at `shown` pixels; nothing for other bytes.
std::optional<QByteArray> metafilePictGroup(const QByteArray& file, QSize shown);
// The file bytes of a metafile's \pict group (as the RTF reader keeps it, from "{\pict" to its
// closing brace); nothing for a group of another kind or one whose bytes are no metafile.
std::optional<QByteArray> metafileOfPictGroup(const QByteArray& group);

} // namespace bn::standins::mm
