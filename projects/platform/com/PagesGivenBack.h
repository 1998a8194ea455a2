// The memory under a long buffer that is read once, front to back, and freed afterwards, given back
// to the system as the reading passes it: a long value copied or converted out of such a buffer is
// then never held twice, as buffer and as value, at any moment. Inside libbncom only.
#pragma once
#include <cstddef>
#include <cstdint>

namespace bn::com
{

class PagesGivenBack
{
  public:
    // How much a reader reads between two calls of ReadUpTo: giving pages back a few at a time
    // would cost more than it saves.
    static constexpr size_t kPiece = size_t(1) << 20;

    // For the `size` bytes at `data`. A buffer shorter than kPiece is left as it is.
    PagesGivenBack(const void* data, size_t size);
    PagesGivenBack(const PagesGivenBack&) = delete;
    PagesGivenBack& operator=(const PagesGivenBack&) = delete;

    // The bytes before `upto` are read for the last time: the pages wholly among them go back and
    // read as zero afterwards. Only pages wholly inside the buffer go, so what lies around it (the
    // allocator's bookkeeping, other values of a frame) stays as it is.
    void ReadUpTo(const void* upto);

  private:
    uintptr_t m_pageMask = 0;
    uintptr_t m_given = 0; // where the pages not yet given back start; 0: none are given back
};

} // namespace bn::com
