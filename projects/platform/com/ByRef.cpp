/*
 * Bridges VT_BYREF variants and plain values: valueSize gives how many bytes to copy, readThrough
 * copies the referenced bits into a by-value view, and assign writes an owned value back through
 * the reference.
 */
#include "platform/com/ByRef.h"

#include <cstring>

namespace bn::com::byref {

size_t valueSize(VARTYPE vt)
{
    // An array reference holds a SAFEARRAY pointer, but only arrays of VARIANT count; any other
    // element type gives 0 and is refused.
    if (vt & VT_ARRAY) return (vt & VT_TYPEMASK) == VT_VARIANT ? sizeof(SAFEARRAY*) : 0;
    switch (vt) {
    case VT_I1: case VT_UI1: return 1;
    case VT_I2: case VT_UI2: case VT_BOOL: return 2;
    case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_R4: case VT_ERROR: return 4;
    case VT_R8: case VT_DATE: case VT_I8: case VT_UI8: case VT_CY: return 8;
    case VT_BSTR: case VT_UNKNOWN: case VT_DISPATCH: return sizeof(void*);
    default: return 0;
    }
}

bool readThrough(const VARIANT& arg, VARIANT& view)
{
    view = arg;
    // Two levels cover VT_BYREF|VT_VARIANT whose variant is itself a typed reference; a reference
    // still left after that makes the final check return false.
    for (int level = 0; level < 2 && (view.vt & VT_BYREF); ++level) {
        const VARTYPE vt = view.vt & ~VT_BYREF;
        if (!view.byref) return false;
        if (vt == VT_VARIANT) {
            view = *view.pvarVal;
            continue;
        }
        const size_t size = valueSize(vt);
        if (size == 0) return false;
        const void* from = view.byref;
        // The 8-byte slot is zeroed first, so a narrower value, such as a 2-byte VT_BOOL, carries
        // no stray high bytes.
        view.llVal = 0;
        std::memcpy(&view.llVal, from, size);
        view.vt = vt;
    }
    return !(view.vt & VT_BYREF);
}

void assign(const VARIANT& ref, VARIANT& value)
{
    const VARTYPE vt = ref.vt & ~VT_BYREF;
    if (vt == VT_VARIANT) {
        VariantClear(ref.pvarVal);
        *ref.pvarVal = value;
        VariantInit(&value);
        return;
    }
    // The old value is released through a variant of its own type.
    VARIANT old;
    VariantInit(&old);
    // The old bits are saved before the new ones overwrite them and are cleared only after the
    // store, so an old BSTR or interface is freed exactly once.
    std::memcpy(&old.llVal, ref.byref, valueSize(vt));
    old.vt = vt;
    std::memcpy(ref.byref, &value.llVal, valueSize(vt));
    VariantInit(&value);
    VariantClear(&old);
}

} // namespace bn::com::byref
