// A link to a topic of the same map names the topic by its GUID (braced or not, in any case) or by
// its OId (the GUID's bytes in base64). A topic made again, as a branch brought back is, has a new
// GUID: a link that named the old one names the new one in the same form.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// `address` with each old GUID of `moved` (old, new; braced GUID texts) it names replaced by the
// new one; nothing when it names none.
std::optional<std::u16string> RetargetTopicLink(std::u16string_view address,
                                                const std::vector<std::pair<std::u16string, std::u16string>>& moved);
