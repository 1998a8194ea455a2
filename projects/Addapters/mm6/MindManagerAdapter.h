// The MindManager 6 document adapter: the synchronisation adapter over MindManager 6's traits and
// hooks, with the attachment events of a map kept in step. In step, a topic's attachments stay
// MindManager's: the program's attachment dialog acts on them through IMMAttachmentEvents (indexes
// from 0, MindManager's positions from 1), and before a save every one is copied to a temporary file
// whose location the task's records carry.
#pragma once
#include "Addapters/mm6/Mm6Hooks.h"
#include "Addapters/mm6/Mm6Traits.h"
#include "Addapters/mmcommon/CMmSyncAdapter.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"

extern template class CMmSyncAdapter<Mm6Traits>;

class MindManagerAdapter final : public bn::com::ObjectRoot<MindManagerAdapter>,
                                 public CMmSyncAdapter<Mm6Traits>,
                                 public bn::com::IDispatchImpl<IMMAttachmentEvents>
{
    BN_INTERFACE_MAP(MindManagerAdapter, IBNAdapter, IHostAppSupport, IMMAttachmentEvents, IKeptSourceContent,
                     IFileLeavesOut)

  public:
    MindManagerAdapter() = default;
    void finalRelease() { ReleaseAll(); }

    // IMMAttachmentEvents
    HRESULT OnAddAttachment(LONG nTaskId, BSTR bsLocation) override;
    HRESULT OnRemoveAttachment(LONG nTaskId, LONG nAttachmentIndex) override;
    HRESULT OnSaveAttachment(LONG nTaskId, LONG nAttachmentIndex, BSTR bsLocation) override;
    HRESULT OnOpenAttachment(LONG nTaskId, LONG nAttachmentIndex) override;
    HRESULT OnRenameAttachment(LONG nTaskId, LONG nAttachmentIndex, BSTR bsNewName) override;
    HRESULT OnBeforSaveDocument() override;

  private:
    ~MindManagerAdapter() = default;
};
