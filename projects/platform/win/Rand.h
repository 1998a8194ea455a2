// The pseudo-random generator of the platform the system was written for: ids drawn from it stay in
// 0..0x7FFF and a seed gives the same sequence as there. One state for the whole process, shared by
// every module, because topic ids drawn in different modules must come from one sequence.
#pragma once
#include "platform/com/Types.h"

inline constexpr int BN_RAND_MAX = 0x7FFF;

// Next value in 0..BN_RAND_MAX; the state starts as if seeded with 1.
BN_COM_API int bn_rand();
BN_COM_API void bn_srand(unsigned seed);

namespace bn::win {
// The usual names for system code; the C library's global rand/srand stay untouched.
inline int rand() { return bn_rand(); }
inline void srand(unsigned seed) { bn_srand(seed); }
} // namespace bn::win
