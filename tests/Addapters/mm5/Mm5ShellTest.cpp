// The MindManager 5 adapter's component as a server and its simple members (the shared cases).
#include "Mm5Version.h"

#include "Addapters/mmcommon/MmShellSuite.h"

namespace bn::test
{

INSTANTIATE_TYPED_TEST_SUITE_P(Mm5, MmServer, Mm5Version);
INSTANTIATE_TYPED_TEST_SUITE_P(Mm5, MmAdapter, Mm5Version);

} // namespace bn::test
