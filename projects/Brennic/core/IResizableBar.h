// The docking-bar service of the automation object. It is not part of the type library: add-ins
// would reach it through CApplication::GetResizableBar only.
#pragma once
#include "platform/com/Unknown.h"

#include <type_traits>

struct IResizableBar : IDispatch {
    // Creates a docking bar with `caption`; the two numbers are not read. The bar's window handle
    // and its id come back in `phWnd` and `pnID`.
    virtual HRESULT CreateBar(LPCOLESTR caption, LONG reserved1, LONG reserved2, LONG* phWnd, UINT* pnID) = 0;
    virtual HRESULT DestroyBar(UINT nID) = 0;
};

inline constexpr IID IID_IResizableBar = {0x140134C9, 0x5B1E, 0x464F, {0x85, 0xA0, 0x16, 0x1E, 0xB0, 0x1D, 0x69, 0xBD}};
BN_IID_OF(IResizableBar);
// A virtual destructor or a data member would shift the slots.
static_assert(!std::has_virtual_destructor_v<IResizableBar> && sizeof(IResizableBar) == sizeof(void*));
