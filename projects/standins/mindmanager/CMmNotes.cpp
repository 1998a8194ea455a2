/*
 * Gives a topic's notes as RTF or plain text and stores new RTF, finding the topic through the
 * part's read and change helpers on each call. Stored notes come back in whichever form they hold,
 * narrow bytes or wide text, while notes kept as read are turned into RTF bytes on demand.
 */
#include "standins/mindmanager/CMmNotes.h"

#include "standins/mindmanager/MapNotes.h"

namespace bn::standins::mm {

HRESULT CMmNotes::get_Rtf(BSTR* rtf)
{
    return read([&](const MapTopic& t) {
        // Stored notes are copied as they are; only notes kept as read go through notesRtfBytesOf
        // below.
        if (!t.notesAsRead) return t.notesRtf.narrow() ? copyBytes(t.notesRtf.bytes(), rtf) : copyText(t.notesRtf.wide(), rtf);
        const QByteArray bytes = notesRtfBytesOf(t);
        return copyBytes(std::string_view(bytes.constData(), size_t(bytes.size())), rtf);
    });
}

HRESULT CMmNotes::put_Rtf(BSTR rtf)
{
    return change([&](MapTopic& t) {
        setNotesRtf(t, com::bstrView(rtf));
        return S_OK;
    });
}

HRESULT CMmNotes::get_Text(BSTR* text)
{
    return read([&](const MapTopic& t) { return copyText(notesTextOf(t), text); });
}

} // namespace bn::standins::mm
