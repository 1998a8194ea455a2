// Module handles (HINSTANCE) of the program and of loaded components. A module's handle names the
// module's file; the module finds its own handle from an address inside it, and whoever receives
// the handle (the main window, for an add-in's command pictures) finds the module's file from it.
// The same module always gets the same handle; handles live in moduleHandles() and are never cast
// to pointers.
#pragma once
#include "platform/com/Types.h"

#include <cstdint>
#include <filesystem>

namespace bn::win {

// The handle of the program or shared object that holds `address`; 0 when no module holds it.
BN_COM_API uint32_t moduleHandleOf(const void* address);
// The full path of the module of `handle`; empty for 0 or an unknown handle.
BN_COM_API std::filesystem::path modulePath(uint32_t handle);

} // namespace bn::win
