// The version 5 adapter's imports read each map in one XML text and give every task what its topic
// read alone gives (the shared cases).
#include "Mm5Version.h"

#include "Addapters/mmcommon/MmImportSuite.h"

namespace bn::test
{

INSTANTIATE_TYPED_TEST_SUITE_P(Mm5, MmImport, Mm5Version);

} // namespace bn::test
