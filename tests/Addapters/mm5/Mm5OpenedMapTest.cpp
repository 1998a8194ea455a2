// The MindManager 5 adapter's saves of a map opened from its file, with the stand-in program as
// MindManager 5 (the shared cases).
#include "Mm5Version.h"

#include "Addapters/mmcommon/MmOpenedMapSuite.h"

namespace bn::test
{

INSTANTIATE_TYPED_TEST_SUITE_P(Mm5, MmOpenedMap, Mm5Version);

} // namespace bn::test
