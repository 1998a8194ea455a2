// How an import reads the topics of a subtree of a MindManager map one call at a time: each topic's
// subtopics, properties and custom attributes asked of the topic itself. The imports walk a subtree
// through this or through its XML text (MmTopicXmlWalk), which gives the same values in fewer calls;
// both hand out the same members.
#pragma once
#include "Addapters/mmcommon/BNTaskPropertiesT.h"
#include "Addapters/mmcommon/ImportLimits.h"
#include "Addapters/mmcommon/MmObjects.h"
#include "Addapters/mmcommon/MmReferences.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mmadapter
{

template <class Topic> std::vector<bn::com::CComPtr<Topic>> ChildrenOf(Topic* topic)
{
    std::vector<bn::com::CComPtr<Topic>> children;
    const bn::com::CComPtr<IMmTopics> subtopics = mmobj::SubTopicsOf(topic);
    const LONG count = mmobj::CountOf(subtopics);
    children.reserve(count);
    for (LONG position = 1; position <= count; ++position) {
        if (bn::com::CComPtr<Topic> child = mmobj::TopicAt<Topic>(subtopics, position))
            children.push_back(std::move(child));
    }
    return children;
}

// Every topic below `topic`, at every level.
template <class Topic> LONG CountTopics(Topic* topic)
{
    ImportLimits count;
    count.Add(bn::com::CComPtr<Topic>(topic), 1,
              [](const bn::com::CComPtr<Topic>& t) { return ChildrenOf<Topic>(t.p); });
    return static_cast<LONG>(count.Topics() - 1);
}

} // namespace mmadapter

template <class Traits> class MmTopicCallsWalk
{
  public:
    using Topic = typename Traits::Topic;
    using Node = bn::com::CComPtr<Topic>;
    using Record = BNTaskPropertiesT<Traits>;

    // `group`: the adapter's custom-attribute group, which outlives the walk.
    MmTopicCallsWalk(BSTR group, Topic* top) : m_group(group), m_top(top) {}

    const Node& Top() const { return m_top; }
    std::vector<Node> Children(const Node& topic) const { return mmadapter::ChildrenOf<Topic>(topic.p); }
    LONG CountBelowTop() const { return mmadapter::CountTopics<Topic>(m_top.p); }
    // `index`: the topic's place among its siblings from 0, or -1.
    void Load(Record& record, const Node& topic, LONG index) const
    {
        record.LoadFromMindManager(m_group, topic.p, index);
    }
    bool Collapsed(const Node& topic) const
    {
        VARIANT_BOOL collapsed = VARIANT_FALSE;
        topic->get_Collapsed(&collapsed);
        return collapsed != VARIANT_FALSE;
    }
    std::u16string Guid(const Node& topic) const { return mmobj::TopicGuid(topic.p); }
    std::optional<std::u16string> Attribute(const Node& topic, std::u16string_view name) const
    {
        return mmobj::GetAttribute(topic.p, m_group, name);
    }
    void SetAttribute(const Node& topic, std::u16string_view name, std::u16string_view value) const
    {
        mmobj::SetAttribute(topic.p, m_group, name, value);
    }
    void Tie(MmReferences<Traits>& references, LONG taskId, const Node& topic) const
    {
        references.SetFromTopic(taskId, topic.p);
    }
    template <class F> void ForEachLink(const Node& topic, F&& f) const { mmobj::ForEachLink(topic.p, f); }

  private:
    BSTR m_group;
    Node m_top;
};
