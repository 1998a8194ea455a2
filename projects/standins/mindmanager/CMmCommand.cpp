/*
 * A command keeps its name, caption, picture and menu placement, and reaches add-ins only through
 * one connection point. The connection point's interface is picked from the version: 5 or any
 * other. Execute fires DISPID 1 with no arguments, state fires DISPID 2 with two by-reference
 * booleans the sinks may overwrite, and retire drops every sink.
 */
#include "standins/mindmanager/CMmCommand.h"

#include "platform/com/Bstr.h"
#include "standins/mindmanager/MmCommandTable.h"

namespace bn::standins::mm {

namespace {

// Copies the text, embedded characters included, into a new BSTR, and a failed allocation gives
// E_OUTOFMEMORY.
HRESULT copyOut(const std::u16string& text, BSTR* out)
{
    if (!out) return E_POINTER;
    *out = SysAllocStringLen(text.data(), UINT(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

} // namespace

// caption_ starts as the name and is declared after name_, so it copies the moved-in name rather
// than the emptied argument.
CMmCommand::CMmCommand(int version, std::u16string progId, std::u16string name)
    : ConnectionPointContainerImpl({version == 5 ? IID_DMm5CommandEvents : IID_DMm6CommandEvents}), version_(version),
      progId_(std::move(progId)), name_(std::move(name)), caption_(name_)
{
}

const IID& CMmCommand::events() const { return version_ == 5 ? IID_DMm5CommandEvents : IID_DMm6CommandEvents; }

HRESULT CMmCommand::get_Name(BSTR* name) { return copyOut(name_, name); }
HRESULT CMmCommand::get_Caption(BSTR* caption) { return copyOut(caption_, caption); }
HRESULT CMmCommand::get_ImageFile(BSTR* path) { return copyOut(imageFile_, path); }

HRESULT CMmCommand::put_Caption(BSTR caption)
{
    caption_ = com::bstrView(caption);
    return S_OK;
}

HRESULT CMmCommand::put_ImageFile(BSTR path)
{
    imageFile_ = com::bstrView(path);
    return S_OK;
}

HRESULT CMmCommand::SetPlacement(LONG group, LONG position)
{
    // Only the three known groups are accepted, and position is stored as given.
    if (group != kPlacementAddIns && group != kPlacementHelp && group != kPlacementSendTo)
        return E_INVALIDARG;
    group_ = group;
    position_ = position;
    return S_OK;
}

HRESULT CMmCommand::Execute()
{
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    connectionPoint(events())->fire(1, none);
    return S_OK;
}

void CMmCommand::state(bool& enabled, bool& checked)
{
    VARIANT_BOOL e = VARIANT_TRUE, c = VARIANT_FALSE;
    VARIANT args[2];
    // DISPPARAMS lists arguments last to first, so args[1] is the first (enabled) and args[0] the
    // second (checked).
    args[1].vt = VT_BYREF | VT_BOOL;
    args[1].pboolVal = &e;
    args[0].vt = VT_BYREF | VT_BOOL;
    args[0].pboolVal = &c;
    DISPPARAMS params{args, nullptr, 2, 0};
    connectionPoint(events())->fire(2, params);
    enabled = e != VARIANT_FALSE;
    checked = c != VARIANT_FALSE;
}

HRESULT CMmCommand::get_Enabled(VARIANT_BOOL* enabled)
{
    if (!enabled) return E_POINTER;
    bool e = true, c = false;
    state(e, c);
    *enabled = e ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

void CMmCommand::retire() { unadviseAll(); }

} // namespace bn::standins::mm
