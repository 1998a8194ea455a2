// Writes a QTextDocument as RTF that office suites open: fonts, colours, character and paragraph
// formats, tabs, line breaks, hyperlink fields, pictures, tables and lists. Text outside ASCII goes
// out as \uN escapes, so the output is plain 7-bit ASCII whatever the text.
#pragma once
#include <QByteArray>

#include <memory>

class QTextDocument;

namespace bn::richtext {

QByteArray writeRtf(const QTextDocument& document);

// Writes a text that comes as one document after another (a long one read in pieces, each piece's
// document gone before the next is read) as the one document of them all: the fonts, colours and
// lists of each join those before it. A list goes on in no later document.
class RtfWriter {
public:
    RtfWriter();
    ~RtfWriter();
    RtfWriter(const RtfWriter&) = delete;
    RtfWriter& operator=(const RtfWriter&) = delete;

    void add(const QTextDocument& document);
    // The RTF of all the documents added.
    QByteArray finish();

private:
    class Writer;
    std::unique_ptr<Writer> m_writer;
};

} // namespace bn::richtext
