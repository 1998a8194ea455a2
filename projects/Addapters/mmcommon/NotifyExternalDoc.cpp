/*
 * Sends a saved or closed notice through the document's external-document events, doing nothing
 * when the document lacks them.
 */
#include "Addapters/mmcommon/NotifyExternalDoc.h"

#include "platform/com/ComPtr.h"

void NotifyExternalDoc(IDocumentData* data, bool saved)
{
    bn::com::CComPtr<IExternalDocEvents> events;
    if (!data || FAILED(data->QueryInterface(IID_IExternalDocEvents, reinterpret_cast<void**>(&events))) || !events)
        return;
    saved ? events->ExternalDocSaved() : events->ExternalDocClosed();
}
