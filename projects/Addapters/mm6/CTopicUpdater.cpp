/*
 * Runs the update commands over a topic and its task, in the order they are made: caption,
 * rich-text note, task information, ink, link, attachments. All commands share the updater's
 * context. Apply fills the context for one update and resets it afterwards.
 */
#include "Addapters/mm6/CTopicUpdater.h"

#include "Addapters/mm6/CUpdateAttachmentsCommand.h"
#include "Addapters/mm6/CUpdateCaptionCommand.h"
#include "Addapters/mm6/CUpdateHyperlinkCommand.h"
#include "Addapters/mm6/CUpdateInkCommand.h"
#include "Addapters/mm6/CUpdateRtfCommand.h"
#include "Addapters/mm6/CUpdateTaskCommand.h"

CTopicUpdater::CTopicUpdater(BSTR groupName, CBNReferences& references, TempAttachmentCopies& copies)
{
    m_context.groupName = bn::com::CComBSTR(bn::com::bstrView(groupName));
    m_context.references = &references;
    m_context.copies = &copies;
    m_commands.push_back(std::make_unique<CUpdateCaptionCommand>(m_context));
    m_commands.push_back(std::make_unique<CUpdateRtfCommand>(m_context));
    m_commands.push_back(std::make_unique<CUpdateTaskCommand>(m_context));
    m_commands.push_back(std::make_unique<CUpdateInkCommand>(m_context));
    m_commands.push_back(std::make_unique<CUpdateHyperlinkCommand>(m_context));
    m_commands.push_back(std::make_unique<CUpdateAttachmentsCommand>(m_context));
}

CTopicUpdater::~CTopicUpdater() = default;

void CTopicUpdater::Apply(IMm6Topic* topic, ITask* task, bool all, bool tieSubtree)
{
    if (!topic || !task) return;
    // Extra references keep the topic and the task alive for the whole update.
    bn::com::CComPtr<IMm6Topic> keepTopic(topic);
    bn::com::CComPtr<ITask> keepTask(task);
    m_context.topic = topic;
    m_context.task = task;
    m_context.all = all;
    m_context.tieSubtree = tieSubtree;
    unsigned int mask = 0;
    if (all) {
        VARIANT_BOOL ink = VARIANT_FALSE;
        task->get_IsTabletTask(&ink);
        // A whole update sets every bit but one. An ink task drops BNUpdateCaption, and a text
        // task drops BNUpdateTabletCaption.
        mask = ~0u & ~(ink == VARIANT_TRUE ? unsigned(BNUpdateCaption) : unsigned(BNUpdateTabletCaption));
    } else {
        task->get_ModifyMask(&mask);
    }
    for (const auto& command : m_commands)
        command->Execute(mask);
    // The context is cleared so that no command runs outside an update. The task's ModifyMask is
    // zeroed only after every command has had its turn.
    m_context.topic = nullptr;
    m_context.task = nullptr;
    m_context.all = false;
    m_context.tieSubtree = true;
    task->put_ModifyMask(0);
}
