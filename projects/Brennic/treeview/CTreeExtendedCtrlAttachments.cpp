// Attaching a file to the current topic.
#include "Brennic/core/CAttachments.h"
#include "Brennic/core/CTask.h"
#include "Brennic/panes/AttachmentFiles.h"
#include "Brennic/treeview/CTreeExtendedCtrl.h"
#include "Brennic/treeview/ITreeHost.h"
#include "platform/com/ComBstr.h"

HRESULT CTreeExtendedCtrl::AttachFile(std::u16string_view path)
{
    bn::com::CComPtr<CTask> task = m_pCurrentTask;
    if (!task || path.empty()) return S_FALSE;
    if (m_bMMAttachmentMode) {
        // The host's map holds the attachments; the topic itself stays as it is.
        if (!m_pMMAttachmentEvents) return S_FALSE;
        return m_pMMAttachmentEvents->OnAddAttachment(task->InternalGetID(), bn::com::CComBSTR(path));
    }
    const HRESULT hr = AttachFileOrSay(Window(), task->InternalGetAttachments(),
                                       QString::fromStdU16String(std::u16string(path)));
    if (SUCCEEDED(hr)) Host().OnAttachmentsChanged(task);
    return hr;
}
