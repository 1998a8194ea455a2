// fuzz-libs: bncom_internal
// The text of a registry hive as another process or the user left it on disk: read, or refused with
// a line number; a hive that was read writes itself in a form that reads back to the same text.
#include "platform/registry/HiveText.h"

#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    constexpr std::string_view root = "HKEY_CURRENT_USER";
    bn::reg::Node hive;
    std::string error;
    if (!bn::reg::HiveText::parse(text, root, hive, error)) {
        if (error.rfind("line ", 0) != 0) std::abort();
        return 0;
    }
    const std::string first = bn::reg::HiveText::format(hive, root);
    bn::reg::Node again;
    if (!bn::reg::HiveText::parse(first, root, again, error)) std::abort();
    if (bn::reg::HiveText::format(again, root) != first) std::abort();
    return 0;
}
