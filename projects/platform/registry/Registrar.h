// Runs registration scripts (see RgsScript.h) against the registry, the way components register
// and unregister their classes.
//
// Register: creates every key and sets its values; a ForceRemove key is deleted with its subtree
// first, a Delete key is only deleted; the first failure stops it. Unregister: a key not marked
// NoRemove is deleted with its whole subtree, including subkeys and values the script did not
// create; inside a NoRemove key the script's named values and subkeys are removed and the key itself
// stays. Keys already missing are not an error; a key that cannot be removed does not stop the rest.
#pragma once
#include "platform/registry/RgsScript.h"

#include <initializer_list>

namespace bn::reg {

class BN_COM_API Registrar {
public:
    // %name% in scripts becomes `value`.
    void addReplacement(std::string name, std::u16string value);
    // %MODULE% becomes `path`, a module's full path, and %MODULEDIR% its folder.
    void setModule(const std::u16string& path);

    // S_OK, E_INVALIDARG for a script that does not parse (nothing is changed then; lastError()
    // says which line and why, and it is also written to stderr), or the registry's first failure as
    // HRESULT_FROM_WIN32 (lastError() names its key).
    HRESULT registerScript(std::string_view script);
    HRESULT unregisterScript(std::string_view script);
    const std::string& lastError() const { return error_; }

    // Registers `scripts` in order and stops at the first that fails: its failure; the scripts
    // before it stay applied.
    HRESULT registerScripts(std::initializer_list<std::string_view> scripts);
    // Unregisters every one of `scripts` in order, going on after a failure so that all is removed
    // that can be: the first failure (lastError() says why).
    HRESULT unregisterScripts(std::initializer_list<std::string_view> scripts);

    // The absolute path of the loaded module holding `address`: what %MODULE% names.
    static std::u16string modulePath(const void* address);

private:
    HRESULT run(std::string_view script, bool install);

    RgsScript::Replacements replacements_;
    std::string error_;
};

} // namespace bn::reg
