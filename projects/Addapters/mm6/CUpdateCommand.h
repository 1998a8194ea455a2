// One group of a topic's properties brought up to date from its task: the commands of the topic
// updater. Each runs only when its bits are set in the mask of the update.
#pragma once
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"
#include "typelib/Brennic.h"
#include "typelib/MindManager.h"

class CBNReferences;
class TempAttachmentCopies;

// What the commands of one update work on; the topic and the task only while an update runs.
struct TopicUpdateContext {
    bn::com::CComBSTR groupName;
    bn::com::CComPtr<IMm6Topic> topic;
    bn::com::CComPtr<ITask> task;
    CBNReferences* references = nullptr;
    TempAttachmentCopies* copies = nullptr;
    // The update writes every group: the topic is new, or written again whole.
    bool all = false;
    // The ink update ties the task's subtasks to the topic's subtopics again, all the way down; a
    // refresh in place has tied them already and leaves it out.
    bool tieSubtree = true;
};

class CUpdateCommand
{
  public:
    explicit CUpdateCommand(TopicUpdateContext& context) : m_context(context) {}
    virtual ~CUpdateCommand() = default;
    CUpdateCommand(const CUpdateCommand&) = delete;
    CUpdateCommand& operator=(const CUpdateCommand&) = delete;

    // True when the command ran. Nothing runs without a topic and a task.
    bool Execute(unsigned int mask)
    {
        if (!m_context.topic || !m_context.task) return false;
        return Run(mask);
    }

  protected:
    virtual bool Run(unsigned int mask) = 0;
    TopicUpdateContext& m_context;
};
