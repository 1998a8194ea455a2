#include "platform/ui/ModuleBitmaps.h"

#include "platform/win/ModuleHandle.h"

#include <string>
#include <system_error>

namespace bn::ui {

std::filesystem::path moduleBitmapFile(const std::filesystem::path& modulePath, uint32_t id)
{
    if (modulePath.empty()) return {};
    const std::filesystem::path folder = modulePath.parent_path() / (modulePath.stem().string() + ".res");
    for (const char* extension : {".png", ".bmp"}) {
        const std::filesystem::path file = folder / (std::to_string(id) + extension);
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    return {};
}

QImage loadModuleBitmap(uint32_t moduleHandle, uint32_t id, Colorref transparent)
{
    const std::filesystem::path file = moduleBitmapFile(win::modulePath(moduleHandle), id);
    return file.empty() ? QImage() : loadBitmapFile(file, transparent);
}

QImage loadBitmapFile(const std::filesystem::path& file, Colorref transparent)
{
    QImage image(QString::fromStdString(file.string()));
    if (image.isNull() || image.hasAlphaChannel()) return image;
    image = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = toQColor(transparent).rgb();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] | 0xFF000000) == key) line[x] = 0;
    }
    return image;
}

} // namespace bn::ui
