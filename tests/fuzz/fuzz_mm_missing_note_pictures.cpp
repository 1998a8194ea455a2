// fuzz-libs: bnmmadapter
// The pictures a note's RTF marks as missing from the map (MissingNotePictures), from any text:
// no fault, every entry found has a character, and each found, marked again with RTF's escapes,
// is found the same.
#include "Addapters/mmcommon/MissingNotePictures.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::u16string rtf;
    for (size_t i = 0; i + 1 < size; i += 2)
        rtf += char16_t(data[i] | data[i + 1] << 8);
    for (const std::u16string& entry : MissingNotePictures(rtf)) {
        if (entry.empty()) std::abort();
        std::u16string escaped;
        for (const char16_t c : entry) {
            if (c == u'\\' || c == u'{' || c == u'}') escaped += u'\\';
            escaped += c;
        }
        const std::vector<std::u16string> again =
            MissingNotePictures(u"{\\*\\picprop{\\sp{\\sn missingEntry}{\\sv " + escaped + u"}}}");
        // An entry that is not valid UTF-8 was made valid on the way; such an entry is read the same again.
        if (again.size() != 1 || again[0] != entry) std::abort();
    }
    return 0;
}
