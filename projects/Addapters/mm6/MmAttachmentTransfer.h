// Attachments between MindManager topics and tasks. In step, a topic's attachments stay
// MindManager's and the task holds records of them (name, size, time, and before a save the
// location of a temporary copy); otherwise they travel as files through temporary copies that only
// this adapter makes and deletes as soon as they have been read.
#pragma once
#include "typelib/Brennic.h"
#include "typelib/MindManager.h"

#include <string>
#include <vector>

class TempAttachmentCopies;

// The task's records become the topic's attachments (name, size, time).
void CopyTopicAttachmentRecords(IMmAttachments* topicAttachments, ITask* task);

// Each topic attachment becomes an attachment of the task holding its bytes, named as in MindManager.
// A copy that fails ends the transfer; its name goes to `leftOut`. False when something was left out.
bool CopyTopicAttachmentsToTask(IMmAttachments* topicAttachments, ITask* task, TempAttachmentCopies* copies,
                                std::vector<std::u16string>* leftOut);

// The task's file attachments replace the topic's attachments; nothing changes for a task without
// file attachments (in step its attachments are records of the topic's own). True when it ran.
bool CopyTaskAttachmentsToTopic(ITask* task, IMm6Topic* topic, TempAttachmentCopies* copies);

// Copies every topic attachment into a temporary file and records it with its location in the
// task's records (a record whose copy failed gets none).
void CopyAttachmentsToTemp(IMmAttachments* topicAttachments, IMMAttachments* records, TempAttachmentCopies& copies);
