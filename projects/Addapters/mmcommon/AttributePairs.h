// A task's named attributes on their way to and from a MindManager topic, which has no field for
// them: they travel as custom attributes of the topic's group, "CountOfAttributes" and one pair
// "NameOfAttribute<i>"/"ValueOfAttribute<i>" per attribute (i from 0), beside "HyperlinkName" for
// the link's display name.
#pragma once
#include "typelib/Brennic.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::u16string_view kCountOfAttributes = u"CountOfAttributes";
inline constexpr std::u16string_view kHyperlinkName = u"HyperlinkName";

struct AttributePair {
    std::u16string name;
    std::u16string value;
};
using AttributePairs = std::vector<AttributePair>;

// "NameOfAttribute<i>" and "ValueOfAttribute<i>".
std::u16string NameOfAttribute(size_t i);
std::u16string ValueOfAttribute(size_t i);

// The task's attributes in their order (GetFirstAttribute, then GetNextAttribute while S_OK).
AttributePairs LoadTaskAttributes(ITaskAttributes* attributes);
// Replaces the task's attributes by `pairs`, in their order. The first failing call ends it.
HRESULT SaveTaskAttributes(ITaskAttributes* attributes, const AttributePairs& pairs);

// A topic's custom attributes as the adapter reaches them: get gives nothing for a missing name.
using GetTopicAttribute = std::function<std::optional<std::u16string>(std::u16string_view name)>;
using SetTopicAttribute = std::function<void(std::u16string_view name, std::u16string_view value)>;

// Writes "CountOfAttributes" and the pairs.
void WriteAttributePairs(const AttributePairs& pairs, const SetTopicAttribute& set);
// Reads the pairs "CountOfAttributes" announces (read as TextToULong reads it). A map may announce
// more than it holds: the pairs end at the first missing name, so a wrong count costs nothing.
AttributePairs ReadAttributePairs(const GetTopicAttribute& get);
