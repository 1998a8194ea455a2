// fuzz-libs: bncom_internal
// A component's registration script (.rgs): parsed into keys and values or refused with a line
// number; replacements are data and never change what the script's structure is.
#include "platform/registry/RgsScript.h"

#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<bn::reg::RgsRoot> plain, replaced;
    std::string error;
    const bool parsed = bn::reg::RgsScript::parse(text, {{"MODULE", u"/opt/x/lib.so"}}, plain, error);
    if (!parsed && error.rfind("line ", 0) != 0) std::abort();
    // Replacements holding the script's own syntax change no more than the text of a token.
    const bool again =
        bn::reg::RgsScript::parse(text, {{"MODULE", u"a' } = s 'b' { ForceRemove x {"}}, replaced, error);
    if (parsed && again && plain.size() != replaced.size()) std::abort();
    for (size_t i = 0; parsed && again && i < plain.size(); ++i)
        if (plain[i].keys.size() != replaced[i].keys.size()) std::abort();
    return 0;
}
