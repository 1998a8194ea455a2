// The MindManager 5 document adapter: the synchronisation adapter over MindManager 5's traits and
// hooks.
#pragma once
#include "Addapters/mm5/Mm5Hooks.h"
#include "Addapters/mm5/Mm5Traits.h"
#include "Addapters/mmcommon/CMmSyncAdapter.h"
#include "platform/com/Object.h"

extern template class CMmSyncAdapter<Mm5Traits>;

class MindManagerAdapter final : public bn::com::ObjectRoot<MindManagerAdapter>, public CMmSyncAdapter<Mm5Traits>
{
    BN_INTERFACE_MAP(MindManagerAdapter, IBNAdapter, IHostAppSupport, IKeptSourceContent, IFileLeavesOut)

  public:
    MindManagerAdapter() = default;
    void finalRelease() { ReleaseAll(); }

  private:
    ~MindManagerAdapter() = default;
};
