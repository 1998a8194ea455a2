// A note's RTF whose picture is \bin data (control bytes XML has no form for) survives every native
// container: read back by the RTF reader it has the same text and the same picture.
#include "AdapterFixture.h"

#include "platform/richtext/RtfReader.h"
#include "support/QtApp.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace bn::test
{
namespace
{

// Builds an RTF note whose picture is a PNG carried as raw `\bin` bytes, then stores the note
// through each native container and reads it back. `smallPng` makes a 5×4 PNG, `bytesAsNote`
// widens the RTF one byte per char16_t into the model's form, and `shown` narrows it again and
// parses it into plain text and the embedded image. The test compares the reading before the save
// with the reading after the reopen, so any byte lost or altered in a container changes the text
// or the picture.
QByteArray smallPng()
{
    QImage image(5, 4, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 50, y * 60, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The model keeps RTF one byte per character.
std::u16string bytesAsNote(const QByteArray& bytes)
{
    std::u16string text;
    // The cast through uchar stops bytes at or above 0x80 from sign-extending: the PNG signature's
    // 0x89 becomes u+0089, not u+FF89.
    for (char c : bytes)
        text += char16_t(uchar(c));
    return text;
}

struct Shown {
    QString text;
    QImage picture;
};

Shown shown(std::u16string_view note)
{
    QByteArray bytes;
    // char(c) keeps the low byte, which reverses bytesAsNote for every value below 256.
    for (char16_t c : note)
        bytes += char(c);
    QTextDocument doc;
    QString error;
    EXPECT_TRUE(bn::richtext::readRtf(bytes, doc, &error)) << error.toStdString();
    Shown result{doc.toPlainText(), {}};
    // The last image fragment wins; this RTF holds one picture, and the field stays a null QImage
    // when none is found.
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                result.picture = doc.resource(QTextDocument::ImageResource,
                                              QUrl(it.fragment().charFormat().toImageFormat().name()))
                                     .value<QImage>();
    return result;
}

TEST_F(AdapterTest, NoteWithBinaryPictureKeepsTextAndPictureInEveryContainer)
{
    bn::test::qtApp();
    const QByteArray png = smallPng();
    // Without NUL and 0x1A among the bytes, the picture would not exercise the control bytes that
    // XML cannot hold.
    ASSERT_TRUE(png.contains('\0') && png.contains('\x1a')) << "the picture's data holds control bytes";
    // `\binN` takes exactly N raw bytes after one space delimiter, so the size must be the PNG's
    // own. The skipped group and the bare `\bin2` check that raw bytes outside a picture leave no
    // text, giving "after the picture and more".
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}before\\par{\\*\\shppict{\\pict\\pngblip\\picw5\\pich4\\bin" +
                           QByteArray::number(png.size()) + " " + png +
                           "}}\\par {\\*\\bnskipped\\bin3 \x01\x02\x03}after the picture\\bin2 \x04\x05 and more\\par}";
    const std::u16string original = bytesAsNote(rtf);
    const Shown before = shown(original);
    ASSERT_FALSE(before.picture.isNull());
    ASSERT_TRUE(before.text.contains(u"after the picture and more"));

    for (const char* name : {"binary.bnp", "binary.bn", "binary.xml"}) {
        SCOPED_TRACE(name);
        // Clearing first means only what Open reads back can reach the comparison.
        Clear();
        Build(R"({"tasks": [{"name": "picture note"}]})");
        CComPtr<ITaskNote> note;
        Root(0)->get_Note(&note);
        note->put_Notes(CComBSTR(std::u16string_view(original)));
        ASSERT_EQ(S_OK, Save(PathOf(name)));
        Clear();
        ASSERT_EQ(S_OK, Open(PathOf(name)));
        CComPtr<ITaskNote> read;
        Root(0)->get_Note(&read);
        CComBSTR notes;
        read->get_Notes(&notes);
        const Shown after = shown(notes.view());
        EXPECT_EQ(before.text, after.text);
        EXPECT_EQ(before.picture, after.picture);
    }
}

} // namespace
} // namespace bn::test
