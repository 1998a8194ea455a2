// The synchronisation adapter's members for MindManager 6, made here once.
#include "Addapters/mm6/MindManagerAdapter.h"

#include "Addapters/mmcommon/CMmSyncAdapterFiles.h"
#include "Addapters/mmcommon/CMmSyncAdapterFromMm.h"
#include "Addapters/mmcommon/CMmSyncAdapterInPlace.h"
#include "Addapters/mmcommon/CMmSyncAdapterKept.h"
#include "Addapters/mmcommon/CMmSyncAdapterKeptMap.h"
#include "Addapters/mmcommon/CMmSyncAdapterLeftOut.h"
#include "Addapters/mmcommon/CMmSyncAdapterLink.h"
#include "Addapters/mmcommon/CMmSyncAdapterToMm.h"

// The explicit instantiation compiles the template's members from the included mmcommon sources
// once. It matches the header's extern template declaration, so other files that include the
// header do not instantiate it themselves.
template class CMmSyncAdapter<Mm6Traits>;
