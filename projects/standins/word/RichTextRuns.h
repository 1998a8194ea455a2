// The paragraphs of a rich-text (RTF) or plain-text file, read through the rich-text layer's
// reader: each block becomes a paragraph in the style "Normal" with its alignment and left indent,
// each fragment a run with its font, size, weight, slant, underline, strike-out, colour, background
// and link, each picture a picture run, and each table a paragraph holding the table, its cells'
// paragraphs read the same way.
#pragma once
#include "standins/word/WordDocument.h"

#include <QByteArray>
#include <QString>

namespace bn::standins::word
{

// False, with `error` set, for RTF the reader refuses. A trailing empty paragraph (the mark that
// ends most RTF) is left out.
bool paragraphsOfRichText(const QByteArray& data, std::vector<Paragraph>& paragraphs, QString& error);

} // namespace bn::standins::word
