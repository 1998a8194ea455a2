/*
 * Copies the task's file attachments into the topic, only in a whole update, through the caller's
 * copy store.
 */
#include "Addapters/mm6/CUpdateAttachmentsCommand.h"

#include "Addapters/mmcommon/MmAttachmentTransfer.h"

bool CUpdateAttachmentsCommand::Run(unsigned int)
{
    if (!m_context.all) return false;
    bn::com::CComPtr<IMmAttachments> attachments;
    if (FAILED(m_context.topic->get_Attachments(&attachments)) || !attachments) return false;
    return CopyTaskAttachmentsToTopic(m_context.task, attachments, m_context.copies);
}
