#include "platform/registry/Node.h"

namespace bn::reg {

char16_t foldCase(char16_t c)
{
    if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 0x20);
    if (c < 0xE0) return c;
    if (c <= 0xFE) return c == 0xF7 ? c : static_cast<char16_t>(c - 0x20); // Latin-1, except the division sign
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return static_cast<char16_t>(c - 0x20); // Greek
    if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 0x20);               // Cyrillic
    if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 0x50);
    return c;
}

int compareNames(std::u16string_view a, std::u16string_view b)
{
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const char16_t x = foldCase(a[i]), y = foldCase(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool sameName(std::u16string_view a, std::u16string_view b) { return compareNames(a, b) == 0; }

Node* Node::find(std::u16string_view name) const
{
    const auto it = subkeys.find(name);
    return it == subkeys.end() ? nullptr : it->second.get();
}

Node* Node::findPath(const std::vector<std::u16string>& path) const
{
    const Node* n = this;
    for (const auto& part : path) {
        n = n->find(part);
        if (!n) return nullptr;
    }
    return const_cast<Node*>(n);
}

Node& Node::child(std::u16string_view name, bool* created)
{
    if (Node* n = find(name)) {
        if (created) *created = false;
        return *n;
    }
    if (created) *created = true;
    auto& slot = subkeys[std::u16string(name)];
    slot = std::make_unique<Node>();
    return *slot;
}

Node& Node::createPath(const std::vector<std::u16string>& path, bool* created)
{
    Node* n = this;
    bool any = false;
    for (const auto& part : path) {
        bool made = false;
        n = &n->child(part, &made);
        any = any || made;
    }
    if (created) *created = any;
    return *n;
}

const Value* Node::value(std::u16string_view name) const
{
    const auto it = values.find(name);
    return it == values.end() ? nullptr : &it->second;
}

} // namespace bn::reg
