// Which of a topic's parts that are made on first use exist, so that a walk over every topic (a
// save) passes by the ones never made instead of making them empty through the ITask getters. Not
// part of the type library: the program's topics answer it, and a walker that finds it missing
// asks the getters as before.
#pragma once
#include "platform/com/Unknown.h"

#include <type_traits>

enum class TaskPart : LONG { Attributes, Attachments, MMAttachments };

struct ITaskParts : IUnknown {
    // S_OK when the part was made (it may hold something), S_FALSE when it never was (it holds
    // nothing), E_INVALIDARG for an unknown part.
    virtual HRESULT IsPartMade(TaskPart part) = 0;
};

inline constexpr IID IID_ITaskParts = {0x922D83F0, 0xFAE9, 0x4A47, {0xB5, 0xB9, 0x0C, 0xCB, 0x98, 0x53, 0xF5, 0xB0}};
BN_IID_OF(ITaskParts);
// A virtual destructor or a data member would shift the slots.
static_assert(!std::has_virtual_destructor_v<ITaskParts> && sizeof(ITaskParts) == sizeof(void*));

// Whether `task`'s part was made; true for a task that does not tell (its getters are asked).
inline bool IsTaskPartMade(IUnknown* task, TaskPart part)
{
    ITaskParts* parts = nullptr;
    if (FAILED(task->QueryInterface(IID_ITaskParts, reinterpret_cast<void**>(&parts))) || !parts) return true;
    const bool made = parts->IsPartMade(part) != S_FALSE;
    parts->Release();
    return made;
}
