// Booleans across the model's interfaces: an argument is true only when it is exactly VARIANT_TRUE,
// and results are always VARIANT_TRUE or VARIANT_FALSE.
#pragma once
#include "platform/com/Types.h"

inline bool IsTrue(VARIANT_BOOL value) { return value == VARIANT_TRUE; }
inline VARIANT_BOOL ToVariantBool(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }
