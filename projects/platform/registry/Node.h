// One key of a hive in memory: its values and subkeys. Names compare case-insensitively and keep
// the case they were created with; maps order them the way enumeration must return them.
#pragma once
#include "platform/registry/Registry.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bn::reg {

// As on the original platform: a key name has at most 255 characters and keys nest at most 512
// levels below the root of a hive. Enumeration buffers rely on the first; the second keeps every
// walk over a hive (reading, writing, freeing) within the stack and the files small.
constexpr size_t kMaxKeyName = 255;
constexpr size_t kMaxKeyDepth = 512;

// The upper-case form used for comparing names: ASCII, Latin-1, Greek and Cyrillic letters. Other
// characters compare as they are.
char16_t foldCase(char16_t c);
int compareNames(std::u16string_view a, std::u16string_view b);
bool sameName(std::u16string_view a, std::u16string_view b);

struct NameLess {
    using is_transparent = void;
    bool operator()(std::u16string_view a, std::u16string_view b) const { return compareNames(a, b) < 0; }
};

struct Value {
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

struct Node {
    // The map keys are the names as created; the default value has the empty name.
    std::map<std::u16string, std::unique_ptr<Node>, NameLess> subkeys;
    std::map<std::u16string, Value, NameLess> values;

    Node* find(std::u16string_view name) const;
    Node* findPath(const std::vector<std::u16string>& path) const;
    // Finds or creates the child; `created` tells which.
    Node& child(std::u16string_view name, bool* created = nullptr);
    Node& createPath(const std::vector<std::u16string>& path, bool* created = nullptr);
    const Value* value(std::u16string_view name) const;
};

} // namespace bn::reg
