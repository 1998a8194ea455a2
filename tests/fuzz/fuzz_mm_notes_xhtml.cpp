// fuzz-libs: bnmindmanagermodel Qt6::Gui
// The XHTML of a topic's notes on arbitrary text: every text sent past Qt's HTML reader (all of them
// here, however short) makes the document that Qt's reader makes of the whole notes, in its text and
// in every block's and character's format; and the notes read in pieces (as small as they are cut)
// write the RTF of the whole notes, which, set as a topic's notes and read in pieces again, writes the
// XHTML of a whole read.
#include "platform/richtext/InsideTextDocument.h"
#include "platform/richtext/RtfWriter.h"
#include "standins/mindmanager/MapNotes.h"
#include "standins/mindmanager/NotesXhtmlReader.h"

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextFragment>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// The document's blocks with their formats and runs of one format each, however Qt splits them.
std::vector<QVariant> shapeOf(const QTextDocument& document)
{
    std::vector<QVariant> shape;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        shape.emplace_back(QVariant::fromValue(QTextFormat(block.blockFormat())));
        shape.emplace_back(QVariant::fromValue(QTextFormat(block.charFormat())));
        QString run;
        QTextCharFormat format;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!run.isEmpty() && f.charFormat() != format) {
                shape.emplace_back(run);
                shape.emplace_back(QVariant::fromValue(QTextFormat(format)));
                run.clear();
            }
            run += f.text();
            format = f.charFormat();
        }
        shape.emplace_back(run);
        shape.emplace_back(QVariant::fromValue(QTextFormat(format)));
    }
    return shape;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (64u << 10)) return 0;
    const std::string_view xhtml(reinterpret_cast<const char*>(data), size);
    bn::richtext::InsideTextDocument past, through;
    bn::standins::mm::readNotesXhtml(xhtml, past, 1);
    bn::standins::mm::readNotesXhtml(xhtml, through, SIZE_MAX);
    if (shapeOf(past) != shapeOf(through)) abort();
    bn::richtext::RtfWriter pieces;
    const bool holds = bn::standins::mm::readNotesXhtmlInPieces(
        xhtml, [&](bn::richtext::InsideTextDocument& piece) { pieces.add(piece); }, 1, SIZE_MAX);
    if (!holds) return 0;
    const QByteArray rtf = pieces.finish();
    if (rtf != bn::richtext::writeRtf(through)) abort();
    bn::standins::mm::MapTopic topic;
    bn::standins::mm::setNotesRtf(topic, std::u16string(rtf.begin(), rtf.end())); // 7-bit
    const std::string whole = bn::standins::mm::notesGroupXml(topic, "ap", "cor", nullptr, SIZE_MAX);
    topic.notesXml.reset();
    if (bn::standins::mm::notesGroupXml(topic, "ap", "cor", nullptr, 1) != whole) abort();
    return 0;
}
