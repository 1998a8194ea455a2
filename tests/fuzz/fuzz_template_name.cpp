// fuzz-libs: bnzip bnxml
// The template-name reader on arbitrary bytes: as an archive, as the text of its "Document.xml"
// entry and as a plain XML file. The reader's one source is compiled in, so the fuzzer does not
// build the whole panes library and its widgets.
#include "Brennic/panes/TemplateName.cpp"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::u16string name;
    ReadTemplateName(data, size, true, name);
    ReadTemplateNameFromEntry(data, size, name);
    ReadTemplateName(data, size, false, name);
    return 0;
}
