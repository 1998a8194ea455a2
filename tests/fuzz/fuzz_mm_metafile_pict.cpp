// fuzz-libs: bnmindmanagermodel Qt6::Core
// The \pict group of a note's picture that a client gives back, on arbitrary bytes: it reads as a
// metafile's file bytes only when they are a whole metafile, and those bytes make a group again that
// reads as the same bytes.
#include "standins/mindmanager/MetafilePicture.h"

#include <cstdint>
#include <cstdlib>

using namespace bn::standins::mm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray group(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<QByteArray> file = metafileOfPictGroup(group);
    if (!file) return 0;
    const std::optional<QByteArray> again = metafilePictGroup(*file, QSize(64, 48));
    if (!again || metafileOfPictGroup(*again) != file) abort();
    return 0;
}
