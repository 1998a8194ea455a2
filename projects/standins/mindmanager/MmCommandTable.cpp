/*
 * Looks up and removes entries in the table's shared lists. find matches any interface pointer to
 * a command by COM identity. removeCommandsOf drops one add-in's commands from every bar and from
 * the command list, and only then retires them.
 */
#include "standins/mindmanager/MmCommandTable.h"

#include "standins/mindmanager/CMmCommand.h"

#include <algorithm>

namespace bn::standins::mm {

const char16_t* MmCommandTable::barName(LONG bar)
{
    static const char16_t* const names[kCommandBarCount] = {u"Menu bar", u"Format", u"Toolbar"};
    // Bars are numbered from 1, so bar 2 gives names[1], "Format". A value of 0, a negative value
    // or anything above kCommandBarCount gives an empty string.
    return bar >= 1 && bar <= kCommandBarCount ? names[bar - 1] : u"";
}

CMmCommand* MmCommandTable::find(IUnknown* unk) const
{
    if (!unk) return nullptr;
    com::CComPtr<IUnknown> identity;
    if (FAILED(unk->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)))) return nullptr;
    for (const auto& command : commands) {
        com::CComPtr<IUnknown> own;
        command->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&own));
        // The IUnknown pointers that QueryInterface returns are compared, so `unk` may be any
        // interface of the command's object.
        if (own.p == identity.p) return command;
    }
    return nullptr;
}

void MmCommandTable::removeCommandsOf(const std::u16string& progId)
{
    auto gone = [&](const com::CComPtr<CMmCommand>& c) { return c->progId() == progId; };
    for (auto& bar : bars) bar.erase(std::remove_if(bar.begin(), bar.end(), gone), bar.end());
    std::vector<com::CComPtr<CMmCommand>> leaving;
    for (auto& c : commands)
        if (gone(c)) leaving.push_back(c);
    commands.erase(std::remove_if(commands.begin(), commands.end(), gone), commands.end());
    // Each command is retired from the `leaving` copy after both erasures, so the table no longer
    // lists it while retire runs.
    for (auto& c : leaving) c->retire();
}

} // namespace bn::standins::mm
