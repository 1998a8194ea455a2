// fuzz-libs: bnmmadapter
// The file names of the attachments a topic's XML text holds (what MindManager gave when the map came
// over), from any text: no name comes back empty, and text that is no XML gives none.
#include "Addapters/mmcommon/AttachmentFileNames.h"
#include "platform/com/Bstr.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::u16string xml = bn::com::utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const std::u16string& name : AttachmentFileNames(xml))
        if (name.empty()) std::abort();
    return 0;
}
