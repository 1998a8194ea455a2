#include "platform/ui/Gdi.h"

#include <algorithm>
#include <cstdlib>

namespace bn::ui {

QFont fontFromLogFont(const QString& face, int height, int weight, bool italic, bool underline, bool strikeOut)
{
    QFont font(face);
    if (height != 0) font.setPixelSize(std::max(1, std::abs(height)));
    if (weight > 0) font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikeOut);
    return font;
}

} // namespace bn::ui
