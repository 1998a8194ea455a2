#include "platform/richtext/RtfText.h"

namespace bn::richtext {

bool isRtf(QByteArrayView data)
{
    return data.startsWith("{\\rtf");
}

bool isRtf(const QString& text)
{
    return text.startsWith(QLatin1String("{\\rtf"));
}

QByteArray rtfBytes(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() < 0x100) {
            out.append(char(c.unicode()));
        } else {
            out.append("\\u").append(QByteArray::number(qint16(c.unicode()))).append('?');
        }
    }
    return out;
}

QString rtfString(const QByteArray& rtf)
{
    return QString::fromLatin1(rtf);
}

} // namespace bn::richtext
