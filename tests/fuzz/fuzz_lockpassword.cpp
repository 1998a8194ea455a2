// fuzz-libs: bncore
// The lock password a document brings: any text is either a hash the reader accepts or clear text;
// matching it never fails in another way, and keeping it never changes a hashed value.
#include "Brennic/core/LockPassword.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::u16string stored;
    for (size_t i = 0; i + 1 < size; i += 2)
        stored.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    if (stored.size() > 512) return 0; // longer attribute values say nothing new
    // Hashing clear text parses nothing: only a hashed value is passed through the keeper.
    if (IsHashedLockPassword(stored) && StoredLockPassword(stored) != stored) std::abort();
    LockPasswordMatches(stored, u"secret");
    return 0;
}
