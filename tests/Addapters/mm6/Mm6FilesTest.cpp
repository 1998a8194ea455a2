// The MindManager 6 adapter's file commands with the stand-in program as MindManager 6 (the shared
// cases).
#include "Mm6Version.h"

#include "Addapters/mmcommon/MmFilesSuite.h"

namespace bn::test
{

INSTANTIATE_TYPED_TEST_SUITE_P(Mm6, MmFiles, Mm6Version);

} // namespace bn::test
