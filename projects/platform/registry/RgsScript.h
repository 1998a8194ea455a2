// A registration script in the .rgs language, parsed into keys and values:
//
//   HKCR
//   {
//       NoRemove CLSID
//       {
//           ForceRemove {guid} = s 'Text'
//           {
//               InprocServer32 = s '%MODULE%' { val ThreadingModel = s 'Apartment' }
//           }
//       }
//   }
//
// Tokens are separated by white space; 'quoted' texts may hold spaces and '' stands for one quote.
// Keywords (root names, ForceRemove, NoRemove, Delete, val, s, d) are matched without regard to case
// and only when unquoted. %NAME% is replaced inside each token after it has been read, so a
// replacement is always data and never changes the structure of the script; %% is one %.
#pragma once
#include "platform/registry/Registry.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bn::reg {

struct RgsValue {
    std::u16string name;   // empty for a key's default value
    DWORD type = REG_SZ;   // REG_SZ or REG_DWORD
    std::u16string text;
    DWORD number = 0;
};

struct RgsKey {
    std::u16string name;
    bool forceRemove = false; // delete the key before creating it on register
    bool noRemove = false;    // never delete the key on unregister
    bool deleteOnly = false;  // delete the key on register, do nothing on unregister
    std::optional<RgsValue> defaultValue;
    std::vector<RgsValue> values;
    std::vector<RgsKey> subkeys;
};

struct RgsRoot {
    HKEY key;
    std::vector<RgsKey> keys;
};

class RgsScript {
public:
    using Replacements = std::map<std::string, std::u16string>;
    // Parses UTF-8 `text`; on a syntax error returns false and `error` says "line N: ...".
    static bool parse(std::string_view text, const Replacements& replacements, std::vector<RgsRoot>& roots,
                      std::string& error);
};

} // namespace bn::reg
