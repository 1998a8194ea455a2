// fuzz-libs: bncore
// A language file beside the program or put there by the user: any bytes give a translator whose
// texts can be asked for, or none.
#include "Brennic/core/LanguageTranslator.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{

std::string g_file;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char folder[] = "/tmp/fuzz-language-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    g_file = std::string(folder) + "/English.xml";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (FILE* f = std::fopen(g_file.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    LanguageTranslator translator;
    translator.LoadLanguageFile(g_file);
    for (const char16_t* key : {u"miCut", u"sLevel1Name", u"", u"sLinkOpenFailed"})
        (void)translator.TranslateString(key);
    return 0;
}
