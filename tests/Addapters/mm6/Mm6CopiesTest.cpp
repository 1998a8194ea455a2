// The MindManager 6 adapter with copies of one map open together in the stand-in as MindManager 6
// (the shared cases).
#include "Mm6Version.h"

#include "Addapters/mmcommon/MmCopiesSuite.h"

namespace bn::test
{

INSTANTIATE_TYPED_TEST_SUITE_P(Mm6, MmCopies, Mm6Version);

} // namespace bn::test
