/*
 * Copies a task's ink into its MindManager topic. With the note bit, the note's vector drawing,
 * note ink and pen width go into attributes of the context's group. Then the caption ink is
 * rewritten in the topic's XML, which is put back only when UpdateInkXml returns text that differs
 * from what was read. The subtree's ties are remade after that write, and tablet tasks then get
 * their fill colour and transparency. Run returns false and does nothing when the mask has none of
 * the note, caption or tablet-caption bits.
 */
#include "Addapters/mm6/CUpdateInkCommand.h"

#include "Addapters/mm6/CBNReferences.h"
#include "Addapters/mmcommon/MmObjects.h"
#include "Addapters/mm6/UpdateInkXml.h"
#include "Addapters/mmcommon/WriteLog.h"

using bn::com::CComBSTR;
using bn::com::CComPtr;

bool CUpdateInkCommand::Run(unsigned int mask)
{
    if (!(mask & (BNUpdateNotes | BNUpdateCaption | BNUpdateTabletCaption))) return false;
    IMm6Topic* topic = m_context.topic;
    ITask* task = m_context.task;
    if (mask & BNUpdateNotes) {
        CComPtr<ITaskNote> note;
        CComBSTR vector, noteInk;
        if (SUCCEEDED(task->get_Note(&note)) && note) {
            note->GetVectorGraphicsData(&vector);
            note->get_TabletDataNotes(&noteInk);
        }
        // A task without a note still writes all three attributes, with empty ink and drawing
        // values.
        LONG penWidth = 0;
        task->get_PenWidth(&penWidth);
        mmobj::SetAttribute(topic, m_context.groupName, u"VectorData", vector.view());
        mmobj::SetAttribute(topic, m_context.groupName, u"InkNotes", noteInk.view());
        mmobj::SetAttribute(topic, m_context.groupName, u"PenWidth", bn::com::utf8ToUtf16(std::to_string(penWidth)));
    }
    WriteLog(u"Update topic ink");
    VARIANT_BOOL ink = VARIANT_FALSE;
    task->get_IsTabletTask(&ink);
    CComBSTR tabletData;
    if (ink == VARIANT_TRUE) task->get_TabletData(&tabletData);
    CComBSTR xml;
    if (SUCCEEDED(topic->get_Xml(&xml))) {
        if (const auto updated = UpdateInkXml(xml.view(), ink == VARIANT_TRUE, tabletData.view());
            updated && *updated != xml.view())
            topic->put_Xml(CComBSTR(*updated));
    }
    if (m_context.references && m_context.tieSubtree) m_context.references->UpdateSubtree(task, topic);
    if (ink == VARIANT_TRUE) {
        int transparency = 255;
        LONG fill = 0xFFFFFF;
        task->get_Transparency(&transparency);
        task->get_FillColor(&fill);
        mmobj::WriteFillColor(topic, transparency, fill);
    }
    return true;
}
