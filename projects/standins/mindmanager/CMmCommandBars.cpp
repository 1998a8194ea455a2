/*
 * The bar collection always reports kCommandBarCount bars and makes a fresh bar object on each
 * Item call. Bars and buttons keep no lists of their own but index the shared MmCommandTable,
 * whose bars vector stores each bar's commands from 0 while clients count from 1. A control object
 * remembers its bar number and command, and Delete finds the button again by that command.
 */
#include "standins/mindmanager/CMmCommandBars.h"

#include "platform/com/Bstr.h"
#include "standins/mindmanager/CMmCommand.h"
#include "standins/mindmanager/MmCommandTable.h"

#include <algorithm>

namespace bn::standins::mm {

HRESULT CMmCommandBars::get_Count(LONG* count)
{
    if (!count) return E_POINTER;
    *count = kCommandBarCount;
    return S_OK;
}

HRESULT CMmCommandBars::get_Item(LONG index, IMmCommandBar** bar)
{
    if (!bar) return E_POINTER;
    *bar = nullptr;
    if (index < 1 || index > kCommandBarCount) return E_INVALIDARG;
    return com::createInstance<CMmCommandBar>(IID_IMmCommandBar, reinterpret_cast<void**>(bar), table_, index);
}

HRESULT CMmCommandBar::get_Name(BSTR* name)
{
    if (!name) return E_POINTER;
    *name = SysAllocString(MmCommandTable::barName(bar_));
    return *name ? S_OK : E_OUTOFMEMORY;
}

HRESULT CMmCommandBar::get_Controls(IMmCommandBarControls** controls)
{
    if (!controls) return E_POINTER;
    return QueryInterface(IID_IMmCommandBarControls, reinterpret_cast<void**>(controls));
}

HRESULT CMmCommandBar::get_Count(LONG* count)
{
    if (!count) return E_POINTER;
    *count = LONG(table_->bars[size_t(bar_ - 1)].size());
    return S_OK;
}

HRESULT CMmCommandBar::get_Item(LONG index, IMmCommandBarControl** control)
{
    if (!control) return E_POINTER;
    *control = nullptr;
    const auto& buttons = table_->bars[size_t(bar_ - 1)];
    if (index < 1 || size_t(index) > buttons.size()) return E_INVALIDARG;
    return com::createInstance<CMmCommandBarControl>(IID_IMmCommandBarControl, reinterpret_cast<void**>(control),
                                                     table_, bar_, static_cast<IMmCommand*>(buttons[size_t(index - 1)]));
}

HRESULT CMmCommandBar::Add(IMmCommand* command, LONG position, IMmCommandBarControl** control)
{
    if (!control) return E_POINTER;
    *control = nullptr;
    // Only this application's own commands get buttons.
    CMmCommand* own = table_->find(command);
    if (!own) return E_INVALIDARG;
    auto& buttons = table_->bars[size_t(bar_ - 1)];
    // A position inside 1..count inserts before that button, and anything else, 0 or too large,
    // appends; with 3 buttons, position 2 inserts at index 1 and position 7 at index 3.
    const size_t at = position >= 1 && size_t(position) <= buttons.size() ? size_t(position - 1) : buttons.size();
    buttons.insert(buttons.begin() + long(at), com::CComPtr<CMmCommand>(own));
    return com::createInstance<CMmCommandBarControl>(IID_IMmCommandBarControl, reinterpret_cast<void**>(control),
                                                     table_, bar_, command);
}

HRESULT CMmCommandBarControl::get_Command(IMmCommand** command)
{
    if (!command) return E_POINTER;
    *command = command_;
    // The caller gets its own reference, as COM out-parameters require.
    command_->AddRef();
    return S_OK;
}

HRESULT CMmCommandBarControl::Delete()
{
    auto& buttons = table_->bars[size_t(bar_ - 1)];
    CMmCommand* own = table_->find(command_);
    // Takes the first button on the bar that runs this command, so if the command sits there
    // twice, the earliest one goes.
    auto it = std::find_if(buttons.begin(), buttons.end(), [own](const auto& b) { return b.p == own; });
    // No button runs the command any more, for example after an earlier Delete.
    if (it == buttons.end()) return E_UNEXPECTED;
    buttons.erase(it);
    return S_OK;
}

} // namespace bn::standins::mm
