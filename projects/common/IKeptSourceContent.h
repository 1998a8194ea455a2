// What an adapter keeps of the file the program's document came from that the document's topics do
// not carry (a MindManager map's relationships, floating topics, pictures): a file another adapter
// writes from the topics leaves it out, and the program says so before it writes. Not part of the
// type library: the MindManager adapters answer it; an adapter that does not keeps nothing beside
// the topics.
#pragma once
#include "platform/com/Unknown.h"

#include <type_traits>

struct IKeptSourceContent : IUnknown {
    // S_OK with `source` naming what the document came from (a file's or a map's name, several
    // joined) and `what` the kinds and counts of what it holds that a file written from the topics
    // leaves out ("3 relationships, 1 floating topic and the map's styles"); S_FALSE, both empty,
    // when the adapter keeps nothing of the program's document. Either pointer may be null.
    virtual HRESULT LeftOutOfTopics(BSTR* source, BSTR* what) = 0;
};

inline constexpr IID IID_IKeptSourceContent = {
    0x8E2686F9, 0x83F2, 0x45BA, {0x9F, 0x76, 0x7A, 0x96, 0x53, 0xD3, 0x27, 0x49}};
BN_IID_OF(IKeptSourceContent);
// A virtual destructor or a data member would shift the slots.
static_assert(!std::has_virtual_destructor_v<IKeptSourceContent> && sizeof(IKeptSourceContent) == sizeof(void*));
