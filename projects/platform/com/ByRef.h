// Reading and writing the value a VT_BYREF variant points at. Internal to libbncom: the table-driven
// Invoke and the out-of-process Invoke both go through here.
#pragma once
#include "platform/com/Variant.h"

#include <cstddef>

namespace bn::com::byref {

// Bytes of a value of type `vt` as a reference points at it; 0 for types no reference may name.
size_t valueSize(VARTYPE vt);

// A VT_BYREF argument read through (at most two levels, as VT_BYREF|VT_VARIANT naming a typed
// reference) into a plain VARIANT that borrows the referenced value. False for a null reference or
// a type no reference may name.
bool readThrough(const VARIANT& arg, VARIANT& view);

// Stores `value` (owned, of the reference's own type, or of any type for VT_BYREF|VT_VARIANT)
// where the reference points, freeing what was there. Takes `value` over.
void assign(const VARIANT& ref, VARIANT& value);

} // namespace bn::com::byref
