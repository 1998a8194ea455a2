// The pictures of a module (a component or the program), as a module's bitmap resources are on the
// original platform. A module's pictures are files in the folder "<module name>.res" beside the
// module file, named after the resource id: "Belltower.so" keeps bitmap 301 as
// "Belltower.res/301.png" (or "301.bmp"). A picture without an alpha channel takes `transparent`
// as its see-through colour. See README.md in this folder.
#pragma once
#include "platform/ui/Gdi.h"

#include <QImage>

#include <cstdint>
#include <filesystem>

namespace bn::ui {

// The file of bitmap `id` of the module at `modulePath`; empty when the module has none.
std::filesystem::path moduleBitmapFile(const std::filesystem::path& modulePath, uint32_t id);
// A picture file; without an alpha channel, `transparent` becomes see-through. Null when unreadable.
QImage loadBitmapFile(const std::filesystem::path& file, Colorref transparent);
// Bitmap `id` of the module of `moduleHandle`; a null image when the handle is unknown or the
// module has no such picture.
QImage loadModuleBitmap(uint32_t moduleHandle, uint32_t id, Colorref transparent);

} // namespace bn::ui
