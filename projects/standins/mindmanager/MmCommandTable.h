// The commands add-ins add, and the command bars that show buttons for them. The window reads them to
// build its menus and tool bar; the add-ins reach them through Commands and CommandBars.
#pragma once
#include "platform/com/ComPtr.h"

#include <array>
#include <string>
#include <vector>

namespace bn::standins::mm {

class CMmCommand;

// Where SetPlacement puts a command.
constexpr LONG kPlacementAddIns = 13, kPlacementHelp = 16, kPlacementSendTo = 17;
constexpr LONG kCommandBarCount = 3, kToolBar = 3;

class MmCommandTable {
public:
    explicit MmCommandTable(int version) : version_(version) {}
    MmCommandTable(const MmCommandTable&) = delete;
    MmCommandTable& operator=(const MmCommandTable&) = delete;

    int version() const { return version_; }
    std::vector<com::CComPtr<CMmCommand>> commands;
    // The buttons of each bar (index 0 is bar 1), in their order.
    std::array<std::vector<com::CComPtr<CMmCommand>>, kCommandBarCount> bars;
    static const char16_t* barName(LONG bar);

    // The command object of this table that `unk` is, or nullptr.
    CMmCommand* find(IUnknown* unk) const;
    // An add-in goes: its commands and their buttons go with it.
    void removeCommandsOf(const std::u16string& progId);

private:
    int version_;
};

} // namespace bn::standins::mm
