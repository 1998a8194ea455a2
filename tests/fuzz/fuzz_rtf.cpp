// fuzz-libs: bnrichtext
// The RTF reader on arbitrary bytes; whatever it accepts is written and read again, and must come
// back with the same list numbers. Read up to a number of characters, it takes what it takes whole,
// and gives the same text where it did not need to cut. Read in pieces as small as it is cut, it
// shows the text and list numbers of the whole document.
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfText.h"
#include "platform/richtext/RtfWriter.h"
#include "support/ListMarkersOf.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>
#include <utility>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    QTextDocument document;
    if (!bn::richtext::readRichText(input, document)) return 0;
    QTextDocument again;
    if (!bn::richtext::readRtf(bn::richtext::writeRtf(document), again)) abort();     // our own output must read
    if (bn::test::listMarkersOf(again) != bn::test::listMarkersOf(document)) abort(); // and number as it did
    if (!bn::richtext::isRtf(QByteArrayView(input))) return 0;
    QTextDocument start;
    bool cut = false;
    const qsizetype most = qsizetype(size % 64);
    if (!bn::richtext::readRtfStart(input, start, most, cut)) abort();
    if (!cut && start.toPlainText() != document.toPlainText()) abort();
    QString text;
    QStringList markers;
    bool first = true;
    const auto piece = [&](QTextDocument& piece) {
        if (!std::exchange(first, false)) text += QLatin1Char('\n');
        text += piece.toPlainText();
        markers += bn::test::listMarkersOf(piece);
    };
    if (!bn::richtext::readRtfInPieces(input, piece, 1)) abort();
    if (text != document.toPlainText() || markers != bn::test::listMarkersOf(document)) abort();
    return 0;
}
