/*
 * Each call makes a separate event source, joined to the shared hub, with the given mask.
 */
#include "standins/mindmanager/CMmEventManager.h"

#include "standins/mindmanager/CMmEventSource.h"

namespace bn::standins::mm {

HRESULT CMmEventManager::CreateEventSource(LONG mask, LONG, LONG, LONG, IMmEventSource** source)
{
    if (!source) return E_POINTER;
    return com::createInstance<CMmEventSource>(IID_IMmEventSource, reinterpret_cast<void**>(source), hub_, mask);
}

} // namespace bn::standins::mm
