#include "platform/richtext/EditorIcons.h"

#include "platform/ui/LazyIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace bn::richtext {

namespace {

const QColor Ink(0x3C, 0x3C, 0x3C);
const QColor Accent(0x2A, 0x6E, 0xBB);
const QColor Paper(0xFF, 0xFF, 0xFF);

void lines(QPainter& p, const QList<std::pair<int, int>>& spans, int top = 3)
{
    for (qsizetype i = 0; i < spans.size(); ++i)
        p.drawLine(spans[i].first, top + int(i) * 3, spans[i].second, top + int(i) * 3);
}

void letter(QPainter& p, const QString& text, bool bold, bool italic, bool underline)
{
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setPixelSize(13);
    f.setBold(bold);
    f.setItalic(italic);
    p.setFont(f);
    p.drawText(QRect(0, -1, 16, 15), Qt::AlignCenter, text);
    if (underline) p.drawLine(4, 14, 11, 14);
}

void page(QPainter& p, int x = 3, int w = 10)
{
    p.setBrush(Paper);
    p.drawRect(x, 1, w, 13);
    p.setBrush(Qt::NoBrush);
}

void arrow(QPainter& p, bool left, bool bar)
{
    QPainterPath path;
    if (left) {
        path.moveTo(11, 3);
        path.lineTo(5, 8);
        path.lineTo(11, 13);
    } else {
        path.moveTo(5, 3);
        path.lineTo(11, 8);
        path.lineTo(5, 13);
    }
    p.setPen(QPen(Accent, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    if (bar) p.drawLine(left ? 3 : 13, 3, left ? 3 : 13, 13);
}

void colourBar(QPainter& p, const QString& text)
{
    letter(p, text, true, false, false);
    p.fillRect(2, 13, 12, 3, Accent);
}

void draw(QPainter& p, EditorIcon icon)
{
    p.setPen(QPen(Ink, 1));
    switch (icon) {
    case EditorIcon::Open:
        p.setBrush(QColor(0xF2, 0xC9, 0x4C));
        p.drawRect(1, 4, 13, 9);
        p.drawLine(1, 4, 4, 2);
        p.drawLine(4, 2, 7, 2);
        p.drawLine(7, 2, 8, 4);
        break;
    case EditorIcon::Save:
        p.setBrush(Accent);
        p.drawRect(1, 1, 13, 13);
        p.setBrush(Paper);
        p.drawRect(4, 1, 7, 5);
        p.drawRect(3, 9, 9, 5);
        break;
    case EditorIcon::Cut:
        p.drawEllipse(2, 10, 4, 4);
        p.drawEllipse(10, 10, 4, 4);
        p.drawLine(5, 10, 11, 1);
        p.drawLine(11, 10, 5, 1);
        break;
    case EditorIcon::Copy:
        p.setBrush(Paper);
        p.drawRect(1, 1, 8, 10);
        p.drawRect(6, 5, 8, 10);
        break;
    case EditorIcon::Paste:
        p.setBrush(QColor(0xC8, 0x9B, 0x5A));
        p.drawRect(1, 2, 10, 12);
        p.setBrush(Paper);
        p.drawRect(6, 6, 8, 9);
        p.fillRect(4, 1, 4, 3, Ink);
        break;
    case EditorIcon::Undo:
    case EditorIcon::Redo: {
        const bool undo = icon == EditorIcon::Undo;
        p.setPen(QPen(Accent, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRect(3, 4, 10, 9), undo ? 0 : 180 * 16, undo ? 180 * 16 : -180 * 16);
        const int x = undo ? 3 : 13;
        p.drawLine(x, 8, x - (undo ? -3 : 3) - (undo ? 3 : -3), 5);
        p.drawLine(x, 8, x + (undo ? 3 : -3), 5);
        break;
    }
    case EditorIcon::Find:
        p.setPen(QPen(Ink, 2));
        p.drawEllipse(2, 2, 8, 8);
        p.drawLine(9, 9, 14, 14);
        break;
    case EditorIcon::DateTime:
        p.setBrush(Paper);
        p.drawRect(1, 2, 13, 12);
        p.fillRect(1, 2, 14, 3, Accent);
        p.drawLine(4, 8, 11, 8);
        p.drawLine(4, 11, 9, 11);
        break;
    case EditorIcon::PageNumber:
    case EditorIcon::PageCount: {
        page(p);
        QFont f = p.font();
        f.setPixelSize(8);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Accent);
        p.drawText(QRect(3, 4, 11, 10), Qt::AlignCenter, icon == EditorIcon::PageNumber ? QStringLiteral("#")
                                                                                         : QStringLiteral("\u03A3"));
        break;
    }
    case EditorIcon::Markers:
        letter(p, QStringLiteral("\u00B6"), true, false, false);
        break;
    case EditorIcon::Help:
        p.setBrush(Accent);
        p.setPen(Qt::NoPen);
        p.drawEllipse(1, 1, 14, 14);
        {
            QFont f(QStringLiteral("DejaVu Sans"));
            f.setPixelSize(11);
            f.setBold(true);
            p.setFont(f);
            p.setPen(Paper);
            p.drawText(QRect(1, 1, 14, 14), Qt::AlignCenter, QStringLiteral("?"));
        }
        break;
    case EditorIcon::Bold: letter(p, QStringLiteral("B"), true, false, false); break;
    case EditorIcon::Italic: letter(p, QStringLiteral("I"), false, true, false); break;
    case EditorIcon::Underline: letter(p, QStringLiteral("U"), false, false, true); break;
    case EditorIcon::AlignLeft: lines(p, {{2, 13}, {2, 9}, {2, 13}, {2, 9}}); break;
    case EditorIcon::AlignCenter: lines(p, {{2, 13}, {4, 11}, {2, 13}, {4, 11}}); break;
    case EditorIcon::AlignRight: lines(p, {{2, 13}, {6, 13}, {2, 13}, {6, 13}}); break;
    case EditorIcon::Justify: lines(p, {{2, 13}, {2, 13}, {2, 13}, {2, 13}}); break;
    case EditorIcon::Numbering: {
        QFont f = p.font();
        f.setPixelSize(6);
        p.setFont(f);
        p.setPen(Accent);
        p.drawText(QRect(0, 1, 5, 6), Qt::AlignCenter, QStringLiteral("1"));
        p.drawText(QRect(0, 8, 5, 6), Qt::AlignCenter, QStringLiteral("2"));
        p.setPen(Ink);
        p.drawLine(6, 4, 14, 4);
        p.drawLine(6, 11, 14, 11);
        break;
    }
    case EditorIcon::Bullets:
        p.setBrush(Accent);
        p.setPen(Qt::NoPen);
        p.drawEllipse(1, 2, 4, 4);
        p.drawEllipse(1, 9, 4, 4);
        p.setPen(Ink);
        p.drawLine(7, 4, 14, 4);
        p.drawLine(7, 11, 14, 11);
        break;
    case EditorIcon::IndentMore:
    case EditorIcon::IndentLess: {
        lines(p, {{2, 13}, {7, 13}, {7, 13}, {2, 13}});
        p.setPen(QPen(Accent, 1));
        p.setBrush(Accent);
        const QPoint more[] = {{1, 5}, {5, 8}, {1, 11}};
        const QPoint less[] = {{5, 5}, {1, 8}, {5, 11}};
        p.drawPolygon(icon == EditorIcon::IndentMore ? more : less, 3);
        break;
    }
    case EditorIcon::Table:
        p.setBrush(Paper);
        p.drawRect(1, 2, 13, 11);
        p.fillRect(2, 3, 12, 3, Accent);
        p.drawLine(1, 6, 14, 6);
        p.drawLine(1, 9, 14, 9);
        p.drawLine(5, 2, 5, 13);
        p.drawLine(10, 2, 10, 13);
        break;
    case EditorIcon::Picture: {
        p.setBrush(QColor(0xD6, 0xEA, 0xF8));
        p.drawRect(1, 2, 13, 11);
        p.setBrush(QColor(0x4C, 0xA3, 0x4C));
        p.setPen(Qt::NoPen);
        const QPoint hill[] = {{2, 13}, {7, 7}, {10, 10}, {12, 8}, {14, 13}};
        p.drawPolygon(hill, 5);
        p.setBrush(QColor(0xF2, 0xC9, 0x4C));
        p.drawEllipse(9, 3, 3, 3);
        break;
    }
    case EditorIcon::Hyperlink:
        p.setPen(QPen(Accent, 2));
        p.drawRoundedRect(1, 5, 8, 6, 3, 3);
        p.drawRoundedRect(7, 5, 8, 6, 3, 3);
        break;
    case EditorIcon::Ruler:
        p.setBrush(QColor(0xF2, 0xE2, 0xA8));
        p.drawRect(0, 5, 15, 6);
        for (int x = 2; x < 15; x += 2) p.drawLine(x, 5, x, x % 4 == 0 ? 8 : 7);
        break;
    case EditorIcon::PrintOptions:
    case EditorIcon::PrintPreview:
    case EditorIcon::Print:
        p.setBrush(Paper);
        p.drawRect(4, 1, 8, 5);
        p.setBrush(QColor(0xB0, 0xB0, 0xB0));
        p.drawRect(1, 6, 14, 6);
        p.setBrush(Paper);
        p.drawRect(4, 10, 8, 5);
        if (icon == EditorIcon::PrintPreview) {
            p.setPen(QPen(Accent, 2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(8, 7, 5, 5);
            p.drawLine(12, 12, 15, 15);
        } else if (icon == EditorIcon::PrintOptions) {
            p.fillRect(10, 8, 6, 8, Accent);
            p.fillRect(11, 10, 4, 1, Paper);
            p.fillRect(11, 13, 4, 1, Paper);
        }
        break;
    case EditorIcon::PagePrevious: arrow(p, true, false); break;
    case EditorIcon::PageNext: arrow(p, false, false); break;
    case EditorIcon::PageFirst: arrow(p, true, true); break;
    case EditorIcon::PageLast: arrow(p, false, true); break;
    case EditorIcon::Close:
        p.setPen(QPen(Ink, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(4, 4, 12, 12);
        p.drawLine(12, 4, 4, 12);
        break;
    case EditorIcon::FillColor:
        p.setBrush(Paper);
        p.drawRect(2, 2, 12, 9);
        p.fillRect(2, 13, 12, 3, Accent);
        break;
    case EditorIcon::TextColor: colourBar(p, QStringLiteral("A")); break;
    case EditorIcon::BackColor:
        p.setBrush(Paper);
        p.drawRect(2, 1, 11, 11);
        lines(p, {{4, 11}, {4, 11}, {4, 9}}, 4);
        p.fillRect(2, 13, 12, 3, Accent);
        break;
    case EditorIcon::LineColor:
        p.drawRect(2, 2, 11, 9);
        p.drawLine(7, 2, 7, 11);
        p.fillRect(2, 13, 12, 3, Accent);
        break;
    }
}

// Keys of the editor pictures drawn ahead: the picture's number in this range.
constexpr std::uint64_t kPredrawnEditorIcon = std::uint64_t(2) << 32;
constexpr int kEditorIconCount = int(EditorIcon::LineColor) + 1;

void prepare(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
}

// The 16-pixel picture, on any thread.
QImage smallPicture(EditorIcon icon)
{
    return bn::ui::smallIconPicture([icon](QPainter& p) {
        prepare(p);
        draw(p, icon);
    });
}

} // namespace

QIcon editorIcon(EditorIcon icon)
{
    // A pane's bars come with the window: their pictures are drawn when first shown.
    return bn::ui::lazyIcon(
        [icon](bool smallOnly) {
            QIcon result = bn::ui::smallIcon(smallPicture(icon));
            if (smallOnly) return result;
            QPixmap pixmap(32, 32);
            pixmap.setDevicePixelRatio(2);
            pixmap.fill(Qt::transparent);
            QPainter p(&pixmap);
            prepare(p);
            draw(p, icon);
            p.end();
            result.addPixmap(pixmap);
            return result;
        },
        kPredrawnEditorIcon | std::uint64_t(icon));
}

std::vector<std::pair<std::uint64_t, std::function<QImage()>>> editorPicturesToPredraw()
{
    std::vector<std::pair<std::uint64_t, std::function<QImage()>>> pictures;
    for (int i = 0; i < kEditorIconCount; ++i) {
        const auto icon = EditorIcon(i);
        pictures.emplace_back(kPredrawnEditorIcon | std::uint64_t(i), [icon] { return smallPicture(icon); });
    }
    return pictures;
}

} // namespace bn::richtext
