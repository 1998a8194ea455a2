// fuzz-libs: bnxmladapter bndochost
// A native document on arbitrary bytes, opened by the adapter into a map as the program opens it,
// then read back through the model as bndoc dumps it. The first byte chooses the container: odd, a
// ".bnp" zip archive; even, the bare XML of a ".xml". The rest is the file.
#include "Addapters/xml/CXmlAdapter.h"
#include "bndoc/DocumentJson.h"
#include "bndoc/HeadlessDocumentData.h"
#include "platform/com/Activation.h"
#include "platform/com/ComBstr.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace
{

struct Files {
    int fd = -1;
    std::string bnp, xml; // names of the one memory file with the two containers' extensions
};

const Files& files()
{
    static const Files made = [] {
        Files f;
        f.fd = memfd_create("fuzz_document_reader", 0);
        std::string dir = (std::filesystem::temp_directory_path() / "fuzz_document_reader-XXXXXX").string();
        if (f.fd < 0 || !mkdtemp(dir.data())) std::abort();
        const std::string target = "/proc/self/fd/" + std::to_string(f.fd);
        f.bnp = dir + "/map.bnp";
        f.xml = dir + "/map.xml";
        if (symlink(target.c_str(), f.bnp.c_str()) != 0 || symlink(target.c_str(), f.xml.c_str()) != 0) std::abort();
        CoInitialize(nullptr);
        return f;
    }();
    return made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const Files& f = files();
    if (ftruncate(f.fd, 0) != 0 || pwrite(f.fd, data + 1, size - 1, 0) != ssize_t(size - 1)) return 0;
    bn::com::CComPtr<HeadlessDocumentData> host;
    bn::com::CComPtr<CXmlAdapter> adapter;
    if (FAILED(bn::com::createObject(&host)) || FAILED(bn::com::createObject(&adapter))) std::abort();
    adapter->Connect(host);
    const std::string& path = (data[0] & 1) ? f.bnp : f.xml;
    if (SUCCEEDED(adapter->FileOpen(0, bn::com::CComBSTR(path), nullptr))) DocumentToJson(host);
    adapter->Disconnect();
    return 0;
}
