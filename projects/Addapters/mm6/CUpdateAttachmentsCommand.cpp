#include "Addapters/mm6/CUpdateAttachmentsCommand.h"

#include "Addapters/mm6/MmAttachmentTransfer.h"

bool CUpdateAttachmentsCommand::Run(unsigned int)
{
    return CopyTaskAttachmentsToTopic(m_context.task, m_context.topic, m_context.copies);
}
