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
