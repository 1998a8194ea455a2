// Text as the XML parts of an office file can hold it.
#pragma once
#include <string>
#include <string_view>

namespace bn::standins
{

// `text` in UTF-8 without the characters XML cannot hold (control characters other than tab, line
// feed and carriage return; U+FFFE and U+FFFF); a lone surrogate becomes U+FFFD.
std::string xmlSafeUtf8(std::u16string_view text);

} // namespace bn::standins
