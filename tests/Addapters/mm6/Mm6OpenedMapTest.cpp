// The MindManager 6 adapter's saves of a map opened from its file, with the stand-in program as
// MindManager 6 (the shared cases).
#include "Mm6Version.h"

#include "Addapters/mmcommon/MmOpenedMapSuite.h"

namespace bn::test
{

INSTANTIATE_TYPED_TEST_SUITE_P(Mm6, MmOpenedMap, Mm6Version);

} // namespace bn::test
