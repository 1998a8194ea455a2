// Whole reads and writes on a blocking file descriptor: the system calls may stop early or be
// interrupted by a signal, and every caller wants all of its bytes or a failure.
#pragma once
#include "platform/com/Types.h"

#include <cstddef>

namespace bn::win {

// Reads exactly `size` bytes; false at an error or when the file ends before that.
BN_COM_API bool readAll(int fd, void* data, size_t size);
// Writes all `size` bytes; false at an error.
BN_COM_API bool writeAll(int fd, const void* data, size_t size);

} // namespace bn::win
