/*
 * Writes the task's caption into its topic. With the font switch on, it also writes the font, the
 * strike-out and both colours.
 */
#include "Addapters/mm6/CUpdateCaptionCommand.h"

#include "Addapters/mmcommon/MmObjects.h"
#include "Addapters/mmcommon/ReadSyncFont.h"
#include "Addapters/mmcommon/WriteLog.h"

using bn::com::CComBSTR;
using bn::com::CComPtr;

bool CUpdateCaptionCommand::Run(unsigned int mask)
{
    if (!(mask & BNUpdateCaption)) return false;
    WriteLog(u"Update topic caption");
    IMm6Topic* topic = m_context.topic;
    ITask* task = m_context.task;
    VARIANT_BOOL ink = VARIANT_FALSE;
    task->get_IsTabletTask(&ink);
    // An ink task gets an empty text caption and no font or colours.
    if (ink == VARIANT_TRUE) {
        topic->put_Text(CComBSTR(u""));
        return true;
    }
    if (ReadSyncFont()) {
        CComBSTR face;
        LONG height = 0, back = 0, fore = 0;
        VARIANT_BOOL bold = VARIANT_FALSE, italic = VARIANT_FALSE, underline = VARIANT_FALSE, strike = VARIANT_FALSE;
        unsigned char alpha = 255;
        CComPtr<IMmFont> font;
        // A task without a font of its own (S_FALSE) has nothing to send: MindManager keeps its own.
        if (task->GetFontConverted(&face, &height, &back, &fore, &bold, &italic, &underline, &alpha) == S_OK &&
            SUCCEEDED(topic->get_Font(&font)) && font) {
            // Strike-out comes from the task itself, not from the converted font. The text colour
            // is written fully opaque (255), and the fill with the task's alpha.
            task->get_StrikeOut(&strike);
            font->put_Name(face);
            font->put_Bold(bold);
            font->put_Italic(italic);
            font->put_Underline(underline);
            font->put_StrikeOut(strike);
            font->put_Size(height);
            mmobj::WriteTextColor(topic, 255, fore);
            mmobj::WriteFillColor(topic, alpha, back);
        }
    }
    // For a task without ink, the text is always written last, after any font and colours.
    CComBSTR name;
    task->get_Name(&name);
    topic->put_Text(name);
    return true;
}
