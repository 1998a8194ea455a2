// A relationship's element as MindManager gives it names its two ends by their OIds. Made again
// between topics that came back under new GUIDs, it names the new ones; every other character
// (its line, arrows, labels and view data) stays as it was.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// `xml` with each end that names an old GUID of `moved` (old, new; braced GUID texts) naming the new one.
std::u16string RetargetRelationshipEnds(std::u16string_view xml,
                                        const std::vector<std::pair<std::u16string, std::u16string>>& moved);

// The OIds `xml` gives its elements (OId="..."), in order.
std::vector<std::u16string> ElementOids(std::u16string_view xml);

// Whether the relationship's element `xml` names the element of `oid` as an end.
bool RelationshipEndsAt(std::u16string_view xml, std::u16string_view oid);
