#include "Addapters/mm6/CBNReferences.h"

#include "Addapters/mm6/Mm6Objects.h"
#include "Addapters/mmcommon/WriteLog.h"

#include <utility>
#include <vector>

using bn::com::CComPtr;

namespace
{

TopicRegistry<IMm6Document>& References()
{
    static TopicRegistry<IMm6Document> references;
    return references;
}

} // namespace

void CBNReferences::Set(LONG taskId, const std::u16string& guid, IMm6Document* document)
{
    if (References().Set(taskId, guid, document)) WriteLog(u"CBNReferences : replaycing old reference");
}

void CBNReferences::SetFromTopic(LONG taskId, IMm6Topic* topic)
{
    Set(taskId, mm6::TopicGuid(topic), mm6::DocumentOf(topic));
}

void CBNReferences::Remove(LONG taskId)
{
    switch (References().Remove(taskId)) {
    case TopicRegistry<IMm6Document>::Removal::NoGuid:
        WriteLog(u"CBNReferences : ERROR can't find topic guid");
        break;
    case TopicRegistry<IMm6Document>::Removal::NoDocument:
        WriteLog(u"CBNReferences : ERROR can't find topic document");
        break;
    case TopicRegistry<IMm6Document>::Removal::Removed:
        break;
    }
}

void CBNReferences::Clear()
{
    References().Clear();
}

CBNReferences::Ties CBNReferences::Save() const
{
    return References();
}

void CBNReferences::Restore(Ties ties)
{
    // The ties let go of are released once the registry is whole again: a release may call back in.
    const Ties replaced = std::exchange(References(), std::move(ties));
}

CComPtr<IMm6Topic> CBNReferences::FindTopic(LONG taskId) const
{
    const std::u16string* guid = References().GuidOf(taskId);
    if (!guid) {
        WriteLog(u"CBNReferences : ERROR can't find requested task");
        return nullptr;
    }
    IMm6Document* document = References().DocumentOf(taskId);
    CComPtr<IMmTopicFinder> finder;
    if (!document || FAILED(document->get_AllTopics(2, -1, &finder)) || !finder) return nullptr;
    const std::u16string key = *guid; // the call below may call back into the registry
    CComPtr<IDispatch> found;
    if (finder->Find(bn::com::CComBSTR(key), &found) == S_OK && found) {
        if (CComPtr<IMm6Topic> topic = mm6::AsTopic(found)) return topic;
    }
    WriteLog(u"CBNReferences : ERROR can't find topic (guid or document incorrect)");
    WriteLog(key);
    return nullptr;
}

LONG CBNReferences::TaskIdOfGuid(std::u16string_view guid) const
{
    if (const auto task = References().TaskOf(guid)) return *task;
    WriteLog(u"CBNReferences : ERROR can't find topic to get task guid  :");
    return 0;
}

bool CBNReferences::IsKnownGuid(std::u16string_view guid) const
{
    return References().IsKnownGuid(guid);
}

bool CBNReferences::RebindTopic(IMm6Topic* topic)
{
    const std::u16string guid = mm6::TopicGuid(topic);
    const auto task = References().TaskOf(guid);
    if (!task) {
        WriteLog(u"CBNReferences : ERROR can't find task to update");
        return false;
    }
    SetFromTopic(*task, topic);
    return true;
}

void CBNReferences::UpdateSubtree(ITask* task, IMm6Topic* topic)
{
    WriteLog(u"Update guid");
    // Its own stack: a map may nest deeper than the call stack reaches.
    std::vector<std::pair<CComPtr<ITask>, CComPtr<IMm6Topic>>> pending{{task, topic}};
    while (!pending.empty()) {
        auto [t, p] = std::move(pending.back());
        pending.pop_back();
        LONG id = 0;
        if (!t || !p || FAILED(t->get_ID(&id))) continue;
        SetFromTopic(id, p);
        CComPtr<ITaskList> subtasks;
        LONG count = 0;
        if (FAILED(t->get_Subtasks(&subtasks)) || !subtasks || FAILED(subtasks->get_Count(&count)) || count <= 0)
            continue;
        const CComPtr<IMmTopics> subtopics = mm6::SubTopicsOf(p);
        for (LONG i = 0; i < count; ++i) {
            CComPtr<IMm6Topic> subtopic = mm6::TopicAt(subtopics, i + 1);
            if (!subtopic) break;
            CComPtr<ITask> subtask;
            if (FAILED(subtasks->get_Tasks(i, &subtask)) || !subtask) break;
            pending.emplace_back(std::move(subtask), std::move(subtopic));
        }
    }
}

size_t CBNReferences::Size() const
{
    return References().Size();
}
