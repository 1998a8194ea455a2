// How small the archive writers deflate a block: the same raw deflate at the same level, counted
// and thrown away.
#pragma once
#include <cstddef>
#include <cstdint>

// The level ZipWriter and ZipDeflatePipe deflate at.
inline constexpr int kZipDeflateLevel = 8;

// The bytes the writers' deflate makes of `size` bytes at `data`, or `limit` as soon as it reaches
// that many (so telling incompressible data costs little); `limit` too when deflating fails.
uint64_t ZipDeflatedSize(const void* data, size_t size, uint64_t limit);
