// fuzz-libs: bnwordmodel bnsevenbitrtf
// A topic's notes on their way into a saved document: made 7-bit as the document export hands them
// over, read by the word-processor stand-in's rich-text reader, inserted and saved as a package.
// Input: the note's text one byte per character, or, after a first byte 0xFE, UTF-16LE; or, when
// it starts with "{", rich text of any origin read as it stands (a note another program wrote).
#include "export/word/SevenBitRtf.h"
#include "standins/word/DocxFile.h"
#include "standins/word/RichTextRuns.h"

#include <QGuiApplication>

#include <pugixml.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

// Well-formed UTF-8 holding only characters XML allows.
bool IsXmlText(const std::string& s)
{
    for (size_t i = 0; i < s.size();) {
        const auto lead = static_cast<unsigned char>(s[i]);
        const int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : -1;
        if (extra < 0 || lead > 0xF4 || i + size_t(extra) >= s.size()) return false;
        char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        const char32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF)
            return false;
        if (cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r') return false;
        i += size_t(extra) + 1;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

// The paragraphs of `rtf` inserted into a document whose package parts must all be well-formed XML.
static void InsertAndSave(const QByteArray& rtf)
{
    std::vector<bn::standins::word::Paragraph> paragraphs;
    QString error;
    if (!bn::standins::word::paragraphsOfRichText(rtf, paragraphs, error)) return;
    bn::standins::word::WordDocument document;
    document.typeText(u"Heading");
    document.typeParagraph();
    document.insertParagraphs(std::move(paragraphs));
    for (const bn::standins::word::DocxPart& part : bn::standins::word::docxParts(document)) {
        if (part.name.rfind("word/media/", 0) == 0) continue;
        if (!IsXmlText(part.bytes)) abort();
        pugi::xml_document xml;
        if (!xml.load_buffer(part.bytes.data(), part.bytes.size())) abort();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0 && data[0] == '{') {
        InsertAndSave(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
        return 0;
    }
    std::u16string note;
    if (size > 0 && data[0] == 0xFE) {
        for (size_t i = 1; i + 1 < size; i += 2)
            note += char16_t(data[i] | (data[i + 1] << 8));
    } else {
        for (size_t i = 0; i < size; ++i)
            note += char16_t(data[i]);
    }

    const std::string rtf = SevenBitRtf(note);
    // Only the data of \binN may keep bytes above 127.
    if (note.find(u"bin") == std::u16string::npos)
        for (char c : rtf)
            if (static_cast<unsigned char>(c) >= 0x80) abort();

    InsertAndSave(QByteArray::fromStdString(rtf));
    return 0;
}
