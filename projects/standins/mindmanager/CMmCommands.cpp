/*
 * The command list lives in the shared MmCommandTable: Item hands entries out by 1-based index,
 * and Add appends a new CMmCommand built for the table's version.
 */
#include "standins/mindmanager/CMmCommands.h"

#include "platform/com/Bstr.h"
#include "standins/mindmanager/CMmCommand.h"
#include "standins/mindmanager/MmCommandTable.h"

namespace bn::standins::mm {

HRESULT CMmCommands::get_Count(LONG* count)
{
    if (!count) return E_POINTER;
    *count = LONG(table_->commands.size());
    return S_OK;
}

HRESULT CMmCommands::get_Item(LONG index, IMmCommand** command)
{
    if (!command) return E_POINTER;
    *command = nullptr;
    if (index < 1 || size_t(index) > table_->commands.size()) return E_INVALIDARG;
    return table_->commands[size_t(index - 1)]->QueryInterface(IID_IMmCommand, reinterpret_cast<void**>(command));
}

HRESULT CMmCommands::Add(BSTR progId, BSTR name, IMmCommand** command)
{
    if (!command) return E_POINTER;
    *command = nullptr;
    // A command needs a name, but an empty progId is accepted.
    if (com::bstrView(name).empty()) return E_INVALIDARG;
    com::CComPtr<CMmCommand> made;
    const HRESULT hr = com::createObject(&made, table_->version(), std::u16string(com::bstrView(progId)),
                                         std::u16string(com::bstrView(name)));
    if (FAILED(hr)) return hr;
    // The command is appended before the QueryInterface, so it stays listed even if that call
    // fails.
    table_->commands.push_back(made);
    return made->QueryInterface(IID_IMmCommand, reinterpret_cast<void**>(command));
}

} // namespace bn::standins::mm
