#include "Brennic/treeview/TreeFonts.h"

#include "platform/ui/Gdi.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{

// The face a font of no face name gets, as the platform's default face.
constexpr const char* kDefaultFace = "Arial";

// Measuring adds up the advances of the characters, as the platform's text calls do, so kerning is
// off wherever the tree draws text.
void Prepare(QFont& font)
{
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::PreferDefault);
}

// A LOGFONT height: negative is the character height (the em), positive the cell height, which
// includes the internal leading.
void SetLogHeight(QFont& font, LONG height)
{
    if (height < 0) {
        font.setPixelSize(std::max(1, int(-height)));
        return;
    }
    if (height == 0) height = 16;
    font.setPixelSize(int(height));
    const int cell = QFontMetrics(font).height();
    if (cell > 0) font.setPixelSize(std::max(1, int(std::lround(double(height) * height / cell))));
}

// A font of the default face with a LOGFONT height and average character width.
QFont Fixed(LONG height, LONG width)
{
    QFont font(QString::fromLatin1(kDefaultFace));
    SetLogHeight(font, height);
    const int average = QFontMetrics(font).averageCharWidth();
    if (average > 0) font.setStretch(std::clamp(int(std::lround(100.0 * width / average)), 50, 200));
    Prepare(font);
    return font;
}

} // namespace

QFont ToQFont(const TaskFont* taskFont)
{
    if (!taskFont) {
        QFont font(QString::fromLatin1(kDefaultFace));
        SetLogHeight(font, -16);
        Prepare(font);
        return font;
    }
    const QString face =
        taskFont->faceName.empty() ? QString::fromLatin1(kDefaultFace) : QString::fromStdU16String(taskFont->faceName);
    // Topic fonts always carry a character height (negative), which is the Qt pixel size.
    QFont font = bn::ui::fontFromLogFont(face, int(taskFont->height), int(taskFont->weight), taskFont->italic != 0,
                                         taskFont->underline != 0, taskFont->strikeOut != 0);
    Prepare(font);
    return font;
}

QFont HeaderFont()
{
    static const QFont font = Fixed(16, 6);
    return font;
}

QFont DragLabelFont()
{
    static const QFont font = Fixed(14, 5);
    return font;
}
