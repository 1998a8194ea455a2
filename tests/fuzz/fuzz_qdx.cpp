// fuzz-libs: bnqdxadapter bndochost
// The QDX reader on any bytes: loading, the shape checks, the date forms and building the topics
// into a headless host around the real topic model.
#include "Addapters/qdx/CQDXReader.h"
#include "bndoc/HeadlessDocumentData.h"
#include "platform/com/ComPtr.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Month-first numbers and English names; the native day-first form comes after them.
    static const QdxDateReader dates(QLocale(QLocale::English, QLocale::UnitedStates));
    bn::com::CComPtr<HeadlessDocumentData> host;
    if (FAILED(bn::com::createObject(&host))) return 0;
    CQDXReader reader(host, dates);
    if (reader.Load(data, size) == CQDXReader::Refusal::None) reader.Read(nullptr);
    return 0;
}
