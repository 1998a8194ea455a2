// The registration of the automation server: the program's registry script (its AppID and the
// keys under HKLM "SOFTWARE\BN\Brennic"), the class BNApplication and the type library.
#pragma once
#include "platform/com/Types.h"

#include <string>

// `module` is the program's full path. Registering stops at the first script that fails and
// answers its failure; the scripts before it stay applied. Unregistering goes on after a failure, so
// that everything is removed that can be, and answers the first failure. `error` (may be null)
// receives what failed.
HRESULT RegisterServer(const std::u16string& module, std::string* error = nullptr);
HRESULT UnregisterServer(const std::u16string& module, std::string* error = nullptr);
