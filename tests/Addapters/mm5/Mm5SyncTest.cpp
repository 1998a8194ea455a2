// The MindManager 5 adapter in step with the stand-in's object model in this process (the shared
// cases).
#include "Mm5Version.h"

#include "Addapters/mmcommon/MmNoteFormatsSuite.h"
#include "Addapters/mmcommon/MmNotePicturesSuite.h"
#include "Addapters/mmcommon/MmSyncSuite.h"

namespace bn::test
{

INSTANTIATE_TYPED_TEST_SUITE_P(Mm5, MmSync, Mm5Version);
INSTANTIATE_TYPED_TEST_SUITE_P(Mm5, MmNotePictures, Mm5Version);
INSTANTIATE_TYPED_TEST_SUITE_P(Mm5, MmNoteFormats, Mm5Version);

} // namespace bn::test
