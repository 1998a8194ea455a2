#include "platform/ink/Recognizer.h"
#include "platform/ink/Renderer.h"

#include <QPainter>

#include <tesseract/baseapi.h>

#include <algorithm>
#include <dlfcn.h>
#include <memory>

namespace bn::ink
{

namespace
{

// Letters read best a few tens of pixels high with a firm line.
constexpr double LineHeight = 96;
constexpr int Margin = 24;
constexpr double MinPenPixels = 5;

// Tesseract runs parts of its work on OpenMP threads, which spin while they wait; on a busy machine
// that costs seconds for one line of handwriting, which needs no parallel work at all. With no
// active parallel levels every parallel region runs on the calling thread. Found at run time, so
// that nothing depends on the OpenMP runtime Tesseract was built with, or on one at all.
void runOnOneThread()
{
    using SetLevels = void (*)(int);
    if (auto set = reinterpret_cast<SetLevels>(dlsym(RTLD_DEFAULT, "omp_set_max_active_levels"))) set(0);
}

} // namespace

Recognizer::Recognizer() : api_(std::make_unique<tesseract::TessBaseAPI>()) {}

Recognizer::~Recognizer()
{
    if (api_) api_->End();
}

std::unique_ptr<Recognizer> Recognizer::create(const QString& language, const QString& dataPath)
{
    runOnOneThread();
    std::unique_ptr<Recognizer> recognizer(new Recognizer);
    const QByteArray path = dataPath.toLocal8Bit();
    const QByteArray lang = language.toLatin1();
    if (recognizer->api_->Init(dataPath.isEmpty() ? nullptr : path.constData(), lang.constData(),
                               tesseract::OEM_DEFAULT) != 0)
        return nullptr;
    recognizer->api_->SetPageSegMode(tesseract::PSM_SINGLE_LINE);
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
    api_->SetImage(image.constBits(), image.width(), image.height(), 1, int(image.bytesPerLine()));
    api_->SetSourceResolution(96);
    const std::unique_ptr<char[]> text(api_->GetUTF8Text());
    api_->Clear();
    if (!text) return std::nullopt;
    const QString result = QString::fromUtf8(text.get()).simplified();
    if (result.isEmpty()) return std::nullopt;
    return result;
}

} // namespace bn::ink
