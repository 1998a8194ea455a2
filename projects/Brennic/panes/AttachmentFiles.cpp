#include "Brennic/panes/AttachmentFiles.h"

#include "Brennic/panes/PanesText.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"

using bn::com::CComBSTR;
using bn::com::CComPtr;

std::u16string_view AttachFailureKey(HRESULT hr)
{
    switch (hr) {
    case E_FAIL: return u"sOutOfSize";          // over the size limit (or no memory for it)
    case E_INVALIDARG: return u"sFileNotExists"; // gone since it was chosen
    default: return u"sAttachReadFailed";
    }
}

HRESULT AttachFileOrSay(QWidget* parent, IAttachments* list, const QString& path, IAttachment** added)
{
    if (added) *added = nullptr;
    if (!list) return E_POINTER;
    CComPtr<IAttachment> attachment;
    HRESULT hr = list->Add(&attachment);
    if (SUCCEEDED(hr) && attachment) {
        const CComBSTR name(path.toStdU16String());
        hr = name ? attachment->put_FileName(name) : E_OUTOFMEMORY;
        if (SUCCEEDED(hr)) hr = attachment->Reload();
    } else if (SUCCEEDED(hr)) {
        hr = E_OUTOFMEMORY;
    }
    if (FAILED(hr)) {
        // The new attachment is the last one: take it away before the user sees it.
        if (attachment) {
            LONG count = 0;
            if (SUCCEEDED(list->Count(&count)) && count > 0) list->Remove(count - 1);
        }
        ShowPaneMessage(parent, AttachFailureKey(hr), path);
        return hr;
    }
    if (added) *added = attachment.Detach();
    return S_OK;
}

bool SaveAttachmentOrSay(QWidget* parent, IAttachment* attachment, const QString& path)
{
    const CComBSTR target(path.toStdU16String());
    if (attachment && target && SUCCEEDED(attachment->SaveAs(target))) return true;
    ShowPaneMessage(parent, u"sAttachSaveFailed", path);
    return false;
}
