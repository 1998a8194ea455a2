// What a program started by this process inherits of its descriptors. For the child between fork
// and exec: everything here is async-signal-safe, as other threads of the parent may hold locks.
#pragma once
#include "platform/com/Types.h"

namespace bn::win {

// Marks every descriptor from `first` on close-on-exec, so the program started holds only the
// descriptors below `first` that the child set up for it (a client's pipes, its documents and the
// shell's leftovers do not live on in it). The descriptors stay usable until exec succeeds.
BN_COM_API void closeOnExecFrom(int first);

} // namespace bn::win
