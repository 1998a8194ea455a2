// The MindManager 5 adapter with copies of one map open together in the stand-in as MindManager 5
// (the shared cases).
#include "Mm5Version.h"

#include "Addapters/mmcommon/MmCopiesSuite.h"

namespace bn::test
{

INSTANTIATE_TYPED_TEST_SUITE_P(Mm5, MmCopies, Mm5Version);

} // namespace bn::test
