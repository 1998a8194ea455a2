#include "platform/ink/Recognizer.h"
#include "platform/ink/Renderer.h"

#include <QPainter>

// For the declarations only: the library itself is opened at run time.
#include <tesseract/capi.h>

#include <algorithm>
#include <dlfcn.h>
#include <memory>

#ifndef BN_TESSERACT_LIBRARY
#error BN_TESSERACT_LIBRARY names the Tesseract library to open (its soname)
#endif

namespace bn::ink
{

// The entries of Tesseract's C interface that recognition uses.
struct Recognizer::Api {
    decltype(&TessBaseAPICreate) create = nullptr;
    decltype(&TessBaseAPIDelete) destroy = nullptr;
    decltype(&TessBaseAPIInit2) init = nullptr;
    decltype(&TessBaseAPIEnd) end = nullptr;
    decltype(&TessBaseAPISetPageSegMode) setPageSegMode = nullptr;
    decltype(&TessBaseAPISetImage) setImage = nullptr;
    decltype(&TessBaseAPISetSourceResolution) setSourceResolution = nullptr;
    decltype(&TessBaseAPIGetUTF8Text) utf8Text = nullptr;
    decltype(&TessDeleteText) deleteText = nullptr;
    decltype(&TessBaseAPIClear) clear = nullptr;
};

namespace
{

// Letters read best a few tens of pixels high with a firm line.
constexpr double LineHeight = 96;
constexpr int Margin = 24;
constexpr double MinPenPixels = 5;

template <class F> bool find(void* library, const char* name, F& entry)
{
    entry = reinterpret_cast<F>(dlsym(library, name));
    return entry != nullptr;
}

} // namespace

// Opened once for the process and kept; null when it cannot be opened or lacks an entry.
const Recognizer::Api* Recognizer::entries()
{
    static const std::unique_ptr<Recognizer::Api> api = []() -> std::unique_ptr<Recognizer::Api> {
        void* library = dlopen(BN_TESSERACT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!library) return nullptr;
        // Tesseract runs parts of its work on OpenMP threads, which spin while they wait; on a busy
        // machine that costs seconds for one line of handwriting, which needs no parallel work at
        // all. With no active parallel levels every parallel region runs on the calling thread.
        // Looked up among Tesseract's own libraries, so that nothing depends on the OpenMP runtime it
        // was built with, or on one at all.
        using SetLevels = void (*)(int);
        if (auto set = reinterpret_cast<SetLevels>(dlsym(library, "omp_set_max_active_levels"))) set(0);
        auto found = std::make_unique<Recognizer::Api>();
        if (!find(library, "TessBaseAPICreate", found->create) || !find(library, "TessBaseAPIDelete", found->destroy) ||
            !find(library, "TessBaseAPIInit2", found->init) || !find(library, "TessBaseAPIEnd", found->end) ||
            !find(library, "TessBaseAPISetPageSegMode", found->setPageSegMode) ||
            !find(library, "TessBaseAPISetImage", found->setImage) ||
            !find(library, "TessBaseAPISetSourceResolution", found->setSourceResolution) ||
            !find(library, "TessBaseAPIGetUTF8Text", found->utf8Text) ||
            !find(library, "TessDeleteText", found->deleteText) || !find(library, "TessBaseAPIClear", found->clear))
            return nullptr; // the library stays: Tesseract's own objects must not go at exit
        return found;
    }();
    return api.get();
}

Recognizer::Recognizer(const Api& api) : api_(api), handle_(api.create()) {}

Recognizer::~Recognizer()
{
    if (!handle_) return;
    auto* handle = static_cast<TessBaseAPI*>(handle_);
    api_.end(handle);
    api_.destroy(handle);
}

std::unique_ptr<Recognizer> Recognizer::create(const QString& language, const QString& dataPath)
{
    const Api* api = entries();
    if (!api) return nullptr;
    std::unique_ptr<Recognizer> recognizer(new Recognizer(*api));
    auto* handle = static_cast<TessBaseAPI*>(recognizer->handle_);
    if (!handle) return nullptr;
    const QByteArray path = dataPath.toLocal8Bit();
    const QByteArray lang = language.toLatin1();
    if (api->init(handle, dataPath.isEmpty() ? nullptr : path.constData(), lang.constData(), tesseract::OEM_DEFAULT) !=
        0)
        return nullptr;
    api->setPageSegMode(handle, tesseract::PSM_SINGLE_LINE);
    return recognizer;
}

QImage Recognizer::lineImage(const Ink& ink)
{
    const QRect box = ink.boundingBox();
    if (box.isNull()) return {};
    // One scale for both directions, from ink units straight to image pixels.
    const double scale = std::clamp(LineHeight / std::max(box.height(), 1), 0.02, 1.0);
    const int width = std::min(int(box.width() * scale) + 2 * Margin, 8000);
    const int height = std::min(int(box.height() * scale) + 2 * Margin, 2000);
    QImage image(width, height, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    QTransform t;
    t.translate(Margin, Margin);
    t.scale(scale, scale);
    t.translate(-box.left(), -box.top());
    for (Stroke s : ink.strokes) {
        s.attributes.color = 0;
        s.attributes.transparency = 0;
        s.attributes.width = std::max(s.attributes.width, MinPenPixels / scale);
        s.attributes.height = std::max(s.attributes.height, MinPenPixels / scale);
        drawStroke(painter, s, t);
    }
    return image;
}

std::optional<QString> Recognizer::recognize(const Ink& ink)
{
    const QImage image = lineImage(ink);
    if (image.isNull()) return std::nullopt;
    auto* handle = static_cast<TessBaseAPI*>(handle_);
    api_.setImage(handle, image.constBits(), image.width(), image.height(), 1, int(image.bytesPerLine()));
    api_.setSourceResolution(handle, 96);
    char* utf8 = api_.utf8Text(handle);
    const QString result = utf8 ? QString::fromUtf8(utf8).simplified() : QString();
    if (utf8) api_.deleteText(utf8);
    api_.clear(handle);
    if (result.isEmpty()) return std::nullopt;
    return result;
}

} // namespace bn::ink
