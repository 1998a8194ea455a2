// fuzz-libs: bnnotes
// The reader of the stored drawing of a note. A blob is either refused and then written back
// exactly as it came, or read; a drawing that was read writes itself the same way every time, and
// paints, hit-tests and shows its selection marks whatever geometry it holds.
#include "Brennic/notes/CDrawDoc.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtGlobal>
#include <cstdlib>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Every refused blob is reported; the reports would only slow the run down.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv); // fonts for the text boxes
    return 0;
}

namespace
{

void PaintAndHitTest(const CDrawDoc& doc)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    doc.Draw(painter, nullptr);
    const DrawRect probes[] = {{0, 0, 64, 48}, {10, 10, 10, 10}, doc.GetObjectsExtent()};
    for (const auto& object : doc.GetObjects()) {
        painter.save();
        object->DrawSelectionMarks(painter, 1);
        painter.restore();
        for (const DrawRect& probe : probes)
            (void)object->Intersects(probe);
        (void)object->HandleAt({5, 5});
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const BYTE> input(data, size);
    CDrawDoc doc;
    doc.LoadObjects(input);
    std::vector<BYTE> first;
    doc.SaveObjects(first);
    if (doc.HasUnreadableData()) {
        if (first.size() != size || !std::equal(first.begin(), first.end(), data)) std::abort();
        return 0;
    }
    PaintAndHitTest(doc);
    CDrawDoc again;
    again.LoadObjects(first);
    std::vector<BYTE> second;
    again.SaveObjects(second);
    if (again.HasUnreadableData() || second != first) std::abort();
    return 0;
}
