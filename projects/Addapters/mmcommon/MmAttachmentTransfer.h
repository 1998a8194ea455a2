// Attachments between MindManager topics and tasks. In step, a topic's attachments stay
// MindManager's and the task holds records of them (name, size, time, and before a save the
// location of a temporary copy); otherwise they travel as files through temporary copies that only
// this adapter makes and deletes as soon as they have been read.
#pragma once
#include "typelib/Brennic.h"
#include "typelib/MindManager.h"

#include <filesystem>
#include <string>
#include <vector>

class TempAttachmentCopies;

// The task's records become the topic's attachments (name, size, time).
void CopyTopicAttachmentRecords(IMmAttachments* topicAttachments, ITask* task);

// Each topic attachment becomes an attachment of the task holding its bytes, named as in MindManager.
// One whose copy fails is left out, its name added to `leftOut`, and the rest go on. False when
// something was left out.
bool CopyTopicAttachmentsToTask(IMmAttachments* topicAttachments, ITask* task, TempAttachmentCopies* copies,
                                std::vector<std::u16string>* leftOut);

// The task's file attachments are added to a topic's attachments, each named and dated as in the
// task (one without a date gets the present), but those the topic holds already by that name:
// MindManager's own attachments stay. False when the task has none.
bool CopyTaskAttachmentsToTopic(ITask* task, IMmAttachments* target, TempAttachmentCopies* copies);

// Whether the topic holds each of the task's file attachments by its name, so that the copy above
// adds nothing to it (true for a task without files).
bool TopicHoldsTaskFiles(ITask* task, IMmAttachments* topicAttachments);

// Each of `source`'s attachments is added to `target` (another topic's), with its name and date.
// The topic of a task that is written into a new map while in step gets the attachments of the
// topic the task is tied to this way: in step the task holds only records of them.
void CopyAttachmentsBetweenTopics(IMmAttachments* source, IMmAttachments* target, TempAttachmentCopies* copies);

// Copies every topic attachment into a temporary file and records it with its location in the
// task's records (a record whose copy failed gets none).
void CopyAttachmentsToTemp(IMmAttachments* topicAttachments, IMMAttachments* records, TempAttachmentCopies& copies);

// A private copy of a topic's attachment, with its name and date.
struct AttachmentCopy {
    std::filesystem::path file; // empty when no copy could be made
    std::u16string name;
    DATE time = 0;
};

// A copy of each of the topic's attachments, in order (one whose bytes cannot be saved gets none).
std::vector<AttachmentCopy> SaveAttachmentCopies(IMmAttachments* attachments, TempAttachmentCopies& copies);

// Adds each copy to a topic's attachments, named and dated as it was; whether each was added.
std::vector<bool> AddAttachmentCopies(const std::vector<AttachmentCopy>& copies, IMmAttachments* target);
