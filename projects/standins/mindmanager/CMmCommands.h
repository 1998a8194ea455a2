// The application's commands, from 1; Add gives an add-in a new one.
#pragma once
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "typelib/MindManager.h"

#include <memory>

namespace bn::standins::mm {

class MmCommandTable;

// Holds no commands itself: count, items and additions all go to the shared table, so every
// collection object over one table sees the same list.
class CMmCommands final : public com::ObjectRoot<CMmCommands>, public com::IDispatchImpl<IMmCommands> {
    BN_INTERFACE_MAP(CMmCommands, IMmCommands)

public:
    explicit CMmCommands(std::shared_ptr<MmCommandTable> table) : table_(std::move(table)) {}

    HRESULT get_Count(LONG* count) override;
    HRESULT get_Item(LONG index, IMmCommand** command) override;
    HRESULT Add(BSTR progId, BSTR name, IMmCommand** command) override;

private:
    ~CMmCommands() = default;
    // Shared ownership keeps the table alive while this collection is held.
    std::shared_ptr<MmCommandTable> table_;
};

} // namespace bn::standins::mm
