// The class objects a local server registered, by CLSID.
#pragma once
#include "platform/com/Unknown.h"

namespace bn::com::rpc::classobjects {

// Creates an object of a registered class for the client's Hello. A single-use class serves one
// creation only.
HRESULT createInstance(REFCLSID clsid, REFIID iid, IUnknown** out);

} // namespace bn::com::rpc::classobjects
