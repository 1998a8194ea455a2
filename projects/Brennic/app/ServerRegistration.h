// The registration of the automation server: the program's registry script (its AppID and the
// keys under HKLM "SOFTWARE\BN\Brennic"), the class BNApplication and the type library.
#pragma once
#include "platform/com/Types.h"

#include <string>

// `module` is the program's full path. Both stop at the first script that fails and answer its
// failure; the scripts before it stay applied.
HRESULT RegisterServer(const std::u16string& module);
HRESULT UnregisterServer(const std::u16string& module);
