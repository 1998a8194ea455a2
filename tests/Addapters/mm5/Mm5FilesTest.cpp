// The MindManager 5 adapter's file commands with the stand-in program as MindManager 5 (the shared
// cases).
#include "Mm5Version.h"

#include "Addapters/mmcommon/MmFilesSuite.h"

namespace bn::test
{

INSTANTIATE_TYPED_TEST_SUITE_P(Mm5, MmFiles, Mm5Version);

} // namespace bn::test
