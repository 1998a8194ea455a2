/*
 * The constructor rounds the buffer start up to a page boundary as the mark; each ReadUpTo hands
 * madvise the pages from the mark up to upto's page and moves the mark there.
 */
#include "platform/com/PagesGivenBack.h"

#include <sys/mman.h>
#include <unistd.h>

namespace bn::com
{

PagesGivenBack::PagesGivenBack(const void* data, size_t size)
{
    if (!data || size < kPiece) return;
    const uintptr_t page = uintptr_t(::sysconf(_SC_PAGESIZE));
    m_pageMask = ~(page - 1);
    m_given = (uintptr_t(data) + page - 1) & m_pageMask;
}

void PagesGivenBack::ReadUpTo(const void* upto)
{
    if (!m_given) return;
    const uintptr_t read = uintptr_t(upto) & m_pageMask;
    if (read <= m_given) return;
    ::madvise(reinterpret_cast<void*>(m_given), read - m_given, MADV_DONTNEED);
    m_given = read;
}

} // namespace bn::com
