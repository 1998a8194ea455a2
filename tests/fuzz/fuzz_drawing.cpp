// fuzz-libs: bnnotes
// The reader of the stored drawing of a note. A blob is either refused and then written back
// exactly as it came, or read; a drawing that was read writes itself the same way every time.
#include "Brennic/notes/CDrawDoc.h"

#include <QtGlobal>
#include <cstdlib>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Every refused blob is reported; the reports would only slow the run down.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const BYTE> input(data, size);
    CDrawDoc doc;
    doc.LoadObjects(input);
    std::vector<BYTE> first;
    doc.SaveObjects(first);
    if (doc.HasUnreadableData()) {
        if (first.size() != size || !std::equal(first.begin(), first.end(), data)) std::abort();
        return 0;
    }
    CDrawDoc again;
    again.LoadObjects(first);
    std::vector<BYTE> second;
    again.SaveObjects(second);
    if (again.HasUnreadableData() || second != first) std::abort();
    return 0;
}
