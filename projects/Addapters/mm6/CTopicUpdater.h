// Brings a MindManager topic up to date from its task through a fixed list of commands, each for
// one group of properties: caption, rich-text note, task information, ink, link, attachments.
#pragma once
#include "Addapters/mm6/CUpdateCommand.h"

#include <memory>
#include <vector>

class CTopicUpdater
{
  public:
    CTopicUpdater(BSTR groupName, CBNReferences& references, TempAttachmentCopies& copies);
    ~CTopicUpdater();
    CTopicUpdater(const CTopicUpdater&) = delete;
    CTopicUpdater& operator=(const CTopicUpdater&) = delete;

    // `all`: every group (for a topic just made), but the caption's text for an ink caption and the
    // caption ink for a text caption; otherwise the groups of the task's ModifyMask. The task's
    // ModifyMask is 0 afterwards. `tieSubtree` false: the task's subtasks are not tied to the topic's
    // subtopics again (they are already).
    void Apply(IMm6Topic* topic, ITask* task, bool all, bool tieSubtree = true);

  private:
    TopicUpdateContext m_context;
    std::vector<std::unique_ptr<CUpdateCommand>> m_commands;
};
