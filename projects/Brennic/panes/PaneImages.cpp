#include "Brennic/panes/PaneImages.h"

#include "Brennic/core/ui/TopicMarks.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace PaneImages
{

QList<QPixmap> PriorityImages()
{
    QList<QPixmap> images;
    for (int i = 0; i < 10; ++i) images << QPixmap::fromImage(TopicMarks::Priority(i));
    return images;
}

QList<QPixmap> PercentImages()
{
    QList<QPixmap> images;
    for (int i = 0; i <= 20; ++i) images << QPixmap::fromImage(TopicMarks::Percent(i));
    return images;
}

namespace
{

QFont TabFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    return font;
}

} // namespace

TabStripLayout LayOutTabStrip(const QString& inkCaption, const QString& textCaption, int maxHeight)
{
    // Each tab is as long as its caption needs with the font this system has, and never shorter than
    // the strip's classic tabs (ink to y = 60, text from 60 to 130).
    const QFontMetrics metrics(TabFont());
    int ink = std::max(57, metrics.horizontalAdvance(inkCaption) + 10);
    int text = std::max(68, metrics.horizontalAdvance(textCaption) + 10);
    TabStripLayout layout;
    if (2 + ink + 1 + 1 + text + 1 + 15 > maxHeight) {
        // A pane too short for both: the tabs share its height by their lengths, so both stay in
        // sight and their captions are shortened visibly.
        const int room = std::max(2 * MinimumTabLength, maxHeight - 5);
        const int inkShare = int(qint64(room) * ink / (ink + text));
        ink = std::clamp(inkShare, MinimumTabLength, room - MinimumTabLength);
        text = room - ink;
    }
    layout.inkEnd = 2 + ink + 1;
    layout.textEnd = layout.inkEnd + 1 + text + 1;
    layout.height = std::max(std::min(layout.textEnd + 15, maxHeight), layout.textEnd);
    return layout;
}

QPixmap TabStrip(int selectedTab, const QString& inkCaption, const QString& textCaption, int maxHeight)
{
    const TabStripLayout layout = LayOutTabStrip(inkCaption, textCaption, maxHeight);
    QPixmap pixmap(24, layout.height);
    pixmap.fill(QColor(236, 233, 216));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(TabFont());
    const QFontMetrics metrics(TabFont());
    // The selected tab stands out in white.
    const QRect tabs[2] = {QRect(2, 2, 21, layout.inkEnd - 3),
                           QRect(2, layout.inkEnd + 1, 21, layout.textEnd - layout.inkEnd - 2)};
    const QString captions[2] = {inkCaption, textCaption};
    for (int tab = 0; tab < 2; ++tab) {
        const bool selected = tab == selectedTab;
        QPainterPath path;
        path.addRoundedRect(QRectF(tabs[tab]).adjusted(0.5, 0.5, 3, -0.5), 3, 3);
        p.setPen(QColor(127, 157, 185));
        p.setBrush(selected ? QColor(Qt::white) : QColor(220, 218, 205));
        p.drawPath(path);
        p.save();
        p.translate(tabs[tab].center());
        p.rotate(90);
        p.setPen(selected ? QColor(Qt::black) : QColor(80, 80, 80));
        p.drawText(QRect(-tabs[tab].height() / 2, -tabs[tab].width() / 2, tabs[tab].height(), tabs[tab].width()),
                   Qt::AlignCenter, metrics.elidedText(captions[tab], Qt::ElideRight, tabs[tab].height() - 6));
        p.restore();
    }
    p.setPen(QColor(127, 157, 185));
    p.drawLine(QPointF(23.5, 0), QPointF(23.5, layout.height));
    return pixmap;
}

QPixmap TabStripFiller()
{
    QPixmap pixmap(24, 5);
    pixmap.fill(QColor(236, 233, 216));
    QPainter p(&pixmap);
    p.setPen(QColor(127, 157, 185));
    p.drawLine(23, 0, 23, 4);
    return pixmap;
}

} // namespace PaneImages
