// fuzz-libs: bndocument bncommon
// Numbers, dates and flags as a document's attributes hold them: any bytes read straight as UTF-8
// give exactly what their UTF-16 decoding gives (the verdict and the value, to the bit).
#include "Addapters/xml/DateText.h"
#include "common/TextToBool.h"
#include "common/TextToDouble.h"
#include "common/TextToULong.h"
#include "platform/com/Bstr.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

void same(bool a, bool b)
{
    if (a != b) std::abort();
}

template <class T> void sameBits(const T& a, const T& b)
{
    if (std::memcmp(&a, &b, sizeof(T)) != 0) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 256) return 0; // longer attribute values say nothing new
    // As the parser hands it over: the text ends at its first null character.
    const std::string utf8(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    const std::u16string utf16 = bn::com::utf8ToUtf16(utf8);

    LONG l8 = 7, l16 = 7;
    same(TextToULong(utf8.c_str(), &l8), TextToULong(utf16.c_str(), &l16));
    sameBits(l8, l16);
    double d8 = 7, d16 = 7;
    same(TextToDouble(utf8.c_str(), &d8), TextToDouble(utf16.c_str(), &d16));
    sameBits(d8, d16);
    VARIANT_BOOL b8 = 7, b16 = 7;
    same(TextToBool(utf8.c_str(), &b8), TextToBool(utf16.c_str(), &b16));
    sameBits(b8, b16);
    DATE t8 = 7, t16 = 7;
    same(TextToDate(std::string_view(utf8), &t8), TextToDate(std::u16string_view(utf16), &t16));
    sameBits(t8, t16);
    return 0;
}
