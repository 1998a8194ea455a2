// Windows colour values (COLORREF, 0x00BBGGRR) and LOGFONT fields as Qt colours and fonts. The
// program paints at a fixed 96 dots per inch, so a LOGFONT height in pixels is a Qt pixel size.
#pragma once
#include <QColor>
#include <QFont>
#include <QString>

#include <cstdint>

namespace bn::ui {

using Colorref = uint32_t;

constexpr Colorref rgb(int r, int g, int b)
{
    return static_cast<Colorref>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
inline QColor toQColor(Colorref c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}
inline Colorref toColorref(const QColor& c)
{
    return rgb(c.red(), c.green(), c.blue());
}

// The LOGFONT height of a size in points at 96 dpi: negative, the character height in pixels.
inline int logFontHeight(int points)
{
    return -((points * 96 + 36) / 72);
}

// A font from LOGFONT fields. A negative height is the character height in pixels, a positive one
// the cell height (taken as the pixel size too), 0 the default size. Weights are the same numbers
// in Qt (400 normal, 700 bold).
QFont fontFromLogFont(const QString& face, int height, int weight, bool italic, bool underline, bool strikeOut);

} // namespace bn::ui
