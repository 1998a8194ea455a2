#include "Brennic/core/ClipboardFormat.h"

#include <algorithm>
#include <map>
#include <string>

namespace
{

constexpr UINT kFirstRegisteredFormat = 0xC000;
constexpr UINT kLastRegisteredFormat = 0xFFFF;

std::u16string Folded(std::u16string_view name)
{
    std::u16string folded(name);
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c; });
    return folded;
}

} // namespace

UINT RegisterClipboardFormat(std::u16string_view name)
{
    if (name.empty()) return 0;
    static std::map<std::u16string, UINT> formats;
    const std::u16string key = Folded(name);
    if (auto it = formats.find(key); it != formats.end()) return it->second;
    if (formats.size() > kLastRegisteredFormat - kFirstRegisteredFormat) return 0; // every id taken
    const UINT id = kFirstRegisteredFormat + UINT(formats.size());
    formats.emplace(key, id);
    return id;
}
