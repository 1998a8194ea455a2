// What a file an adapter writes leaves out of the program's document because its type cannot hold
// it (a bare native document holds no attachment contents): the program asks before it writes,
// bndoc says so as it converts. Not part of the type library: the native adapter answers it; an
// adapter that does not writes all of the document that it writes at all.
#pragma once
#include "platform/com/Unknown.h"
#include "typelib/Brennic.h"

#include <type_traits>

struct IFileLeavesOut : IUnknown {
    // S_OK with `what` naming the kinds and counts of what a file this adapter writes at `path` from
    // `document` leaves out ("2 attachments (plan.pdf and photo.png)"); S_FALSE, empty, when the
    // file holds it all. `what` may be null.
    virtual HRESULT LeftOutOfFile(BSTR path, IDocumentData* document, BSTR* what) = 0;
};

inline constexpr IID IID_IFileLeavesOut = {
    0xE9FEC834, 0x9E3A, 0x4646, {0x9F, 0xCC, 0xDF, 0xF2, 0xD3, 0x25, 0xB5, 0xB1}};
BN_IID_OF(IFileLeavesOut);
// A virtual destructor or a data member would shift the slots.
static_assert(!std::has_virtual_destructor_v<IFileLeavesOut> && sizeof(IFileLeavesOut) == sizeof(void*));
