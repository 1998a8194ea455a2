// fuzz-libs: bnwordmodel
// A Word template's styles part (what a user's template holds) on any text: read into a document of
// the Word stand-in, whose package is then made with the template's part kept; neither step may
// fail on it, and a read that refuses leaves the document's styles as they were.
#include "standins/word/DocxFile.h"
#include "standins/word/TemplateStyles.h"

#include <zip.h>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

// A package holding `styles` as its styles part, in a file of this process's own.
std::string templateWith(const uint8_t* styles, size_t size)
{
    static const struct Scratch {
        std::string path = "/tmp/fuzz_word_template_" + std::to_string(getpid()) + ".dotx";
        ~Scratch() { unlink(path.c_str()); }
    } scratch;
    const std::string& path = scratch.path;
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    zip_fileinfo info{};
    if (!zip) std::abort();
    if (zipOpenNewFileInZip64(zip, "word/styles.xml", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1, 0) !=
            ZIP_OK ||
        zipWriteInFileInZip(zip, styles, unsigned(size)) != ZIP_OK || zipCloseFileInZip(zip) != ZIP_OK ||
        zipClose(zip, nullptr) != ZIP_OK)
        std::abort();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    bn::standins::word::WordDocument document;
    const size_t styles = document.styles.size();
    std::string error;
    if (!bn::standins::word::applyTemplateStyles(templateWith(data, size), document, error)) {
        if (document.styles.size() != styles || error.empty()) std::abort();
        return 0;
    }
    if (bn::standins::word::docxParts(document).empty()) std::abort();
    return 0;
}
