#include "standins/mindmanager/CMmNotes.h"

#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfText.h"

#include <QTextDocument>

namespace bn::standins::mm {

HRESULT CMmNotes::get_Rtf(BSTR* rtf)
{
    return read([&](const MapTopic& t) { return copyText(t.notesRtf, rtf); });
}

HRESULT CMmNotes::put_Rtf(BSTR rtf)
{
    return change([&](MapTopic& t) {
        t.notesRtf = com::bstrView(rtf);
        return S_OK;
    });
}

HRESULT CMmNotes::get_Text(BSTR* text)
{
    return read([&](const MapTopic& t) {
        const QString notes = QString::fromUtf16(t.notesRtf.data(), qsizetype(t.notesRtf.size()));
        if (!richtext::isRtf(notes)) return copyText(t.notesRtf, text);
        QTextDocument document;
        if (!richtext::readRtf(richtext::rtfBytes(notes), document)) return copyText(u"", text);
        const QString plain = document.toPlainText();
        return copyText(std::u16string_view(reinterpret_cast<const char16_t*>(plain.utf16()), size_t(plain.size())),
                        text);
    });
}

} // namespace bn::standins::mm
