// The text form of one hive: the `.reg` format, written and read as UTF-8 here (the original
// platform writes UTF-16). Every key with values and every key without subkeys gets its own
// section, so empty keys survive a round trip; the keys between are implied by their subkeys'
// sections, as a reader creates every key on a section's path.
#pragma once
#include "platform/registry/Node.h"

#include <string>
#include <string_view>

namespace bn::reg {

class HiveText {
public:
    static constexpr std::string_view header = "Windows Registry Editor Version 5.00";

    // Reads `text` into `root`, whose sections all start with `rootName` ("HKEY_CURRENT_USER").
    // On failure `error` says where ("line 12: ...") and `root` is left in an unspecified state.
    static bool parse(std::string_view text, std::string_view rootName, Node& root, std::string& error);
    static std::string format(const Node& root, std::string_view rootName);
};

} // namespace bn::reg
