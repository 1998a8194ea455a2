// The hook through which activation reaches local servers. The out-of-process layer installs an
// activator at start-up; CoGetClassObject and CoCreateInstance call it for a class they cannot
// serve in-process when the class context allows CLSCTX_LOCAL_SERVER. Without one such classes
// are not registered (REGDB_E_CLASSNOTREG).
#pragma once
#include "platform/com/Unknown.h"

namespace bn::com {

// Answers the class object (`riid`, normally IClassFactory) of a class served by a local server,
// reading its registration itself.
using LocalServerActivator = HRESULT (*)(REFCLSID clsid, DWORD clsctx, REFIID riid, void** ppv);

// Installs `activator` (nullptr removes it) and returns the one installed before.
BN_COM_API LocalServerActivator setLocalServerActivator(LocalServerActivator activator);

} // namespace bn::com
