// fuzz-libs: bncom_internal
// The text of a registry hive as another process or the user left it on disk: read, or refused with
// a line number; a hive that was read writes itself in a form that reads back to the same keys and
// values, and to the same text; a name read from any bytes writes back as those bytes.
#include "platform/registry/HiveNames.h"
#include "platform/registry/HiveText.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace
{

// The same keys and values under the same names, letter for letter.
bool sameTree(const bn::reg::Node& a, const bn::reg::Node& b)
{
    if (a.subkeys.size() != b.subkeys.size() || a.values.size() != b.values.size()) return false;
    for (auto x = a.values.begin(), y = b.values.begin(); x != a.values.end(); ++x, ++y)
        if (x->first != y->first || x->second.type != y->second.type || x->second.data != y->second.data)
            return false;
    for (auto x = a.subkeys.begin(), y = b.subkeys.begin(); x != a.subkeys.end(); ++x, ++y)
        if (x->first != y->first || !sameTree(*x->second, *y->second)) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Any bytes are a name that writes back as those bytes.
    if (bn::reg::nameToText(bn::reg::nameFromText(text)) != text) std::abort();
    constexpr std::string_view root = "HKEY_CURRENT_USER";
    bn::reg::Node hive;
    std::string error;
    if (!bn::reg::HiveText::parse(text, root, hive, error)) {
        if (error.rfind("line ", 0) != 0) std::abort();
        return 0;
    }
    const std::string first = bn::reg::HiveText::format(hive, root);
    bn::reg::Node again;
    if (!bn::reg::HiveText::parse(first, root, again, error) || !sameTree(hive, again)) std::abort();
    if (bn::reg::HiveText::format(again, root) != first) std::abort();
    return 0;
}
