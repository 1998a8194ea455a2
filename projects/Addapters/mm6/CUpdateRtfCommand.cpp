/*
 * Puts the task note's rich text into the topic's notes. A task without a note writes an empty
 * rich text. Run returns false when the topic's notes cannot be read.
 */
#include "Addapters/mm6/CUpdateRtfCommand.h"

#include "Addapters/mmcommon/WriteLog.h"

using bn::com::CComBSTR;
using bn::com::CComPtr;

bool CUpdateRtfCommand::Run(unsigned int mask)
{
    if (!(mask & BNUpdateRTF)) return false;
    WriteLog(u"Update topic rtf");
    CComPtr<IMmNotes> notes;
    if (FAILED(m_context.topic->get_Notes(&notes)) || !notes) return false;
    CComPtr<ITaskNote> note;
    CComBSTR rtf;
    if (SUCCEEDED(m_context.task->get_Note(&note)) && note) note->get_Notes(&rtf);
    notes->put_Rtf(rtf);
    return true;
}
