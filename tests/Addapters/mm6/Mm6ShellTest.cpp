// The MindManager 6 adapter's component as a server and its simple members (the shared cases).
#include "Mm6Version.h"

#include "Addapters/mmcommon/MmShellSuite.h"

namespace bn::test
{

INSTANTIATE_TYPED_TEST_SUITE_P(Mm6, MmServer, Mm6Version);
INSTANTIATE_TYPED_TEST_SUITE_P(Mm6, MmAdapter, Mm6Version);

} // namespace bn::test
