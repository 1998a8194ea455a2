/*
 * Builds and runs one reminder pop-up. The constructor makes a frameless tool window that stays on
 * top and takes no focus, then starts its show timer. Draw paints everything at fixed pixel
 * positions, onto the screen in paintEvent or into an image in Render. The mouse handlers track
 * hover over the clock, pin and close areas, hand clock and close clicks to the owner, and start a
 * drag from the title strip. The owner places the window with PlaceAt; moveEvent reports only
 * moves that follow a drag, and Destroy cuts the window off from its owner.
 */
#include "Addins/Alarm/notify/CAlarmWindow.h"

#include "Addins/Alarm/notify/AlarmWindowPlace.h"
#include "Addins/Alarm/notify/IAlarmWindowOwner.h"
#include "Addins/Alarm/notify/NotifyPictures.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QWindow>

#include <algorithm>

namespace
{

const QColor kBackground(238, 242, 251);
const QColor kTitle(155, 183, 246);
const QColor kBorder(150, 150, 150);
const QColor kButtonFrame(170, 170, 170);
const QColor kHot(238, 242, 238);
const QColor kTitleText(50, 50, 50);
const QColor kHint(100, 0, 0);

// Rectangle (left, top)-(right, bottom) filled and framed with a one-pixel pen, the bottom-right
// edge excluded as the screen's own rectangles have it.
void Box(QPainter& painter, int left, int top, int right, int bottom, const QColor& fill, const QColor& pen)
{
    // With a one-pixel pen, drawRect covers one pixel more than its QRect, hence right - 2: the
    // frame's last column lands on right - 1, the same as the fill's, so the window's box covers
    // columns 0 to 327.
    painter.fillRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), fill);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(QPoint(left, top), QPoint(right - 2, bottom - 2)));
}

} // namespace

CAlarmWindow::CAlarmWindow(const AlarmTopicEntry& topic, int slot, int showMs)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      m_caption(QString::fromStdU16String(topic.caption)), m_path(topic.documentPath),
      m_documentName(QFileInfo(QString::fromStdU16String(topic.documentPath)).completeBaseName()),
      m_topicId(topic.topicId), m_place(topic.place), m_slot(slot)
{
    // Shown without activation, so a pop-up appearing does not take the keyboard from the window
    // the user is typing in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Draw's first box fills every pixel, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    // Tracking lets hover highlights follow the mouse with no button held.
    setMouseTracking(true);
    setFixedSize(AlarmWindowPlace::Width, AlarmWindowPlace::Height);
    setWindowTitle(m_documentName);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CAlarmWindow::TimeUp);
    // A showMs of 0 or less leaves the timer stopped, so the window stays until it is closed.
    if (showMs > 0) m_timer.start(showMs);
}

void CAlarmWindow::PlaceAt(const QPoint& topLeft)
{
    // Remembered so that moveEvent can tell this placement, and late reports of it, from a drag.
    m_placedAt = topLeft;
    move(topLeft);
    update();
}

void CAlarmWindow::Destroy()
{
    // With the owner cleared, a late timeout or click can no longer call back; the window is only
    // hidden, not deleted.
    m_destroyed = true;
    m_timer.stop();
    m_owner = nullptr;
    hide();
}

void CAlarmWindow::TimeUp()
{
    // After Destroy there is no owner, and time running out does nothing.
    if (m_owner) m_owner->OnAlarmWindowClose(this);
}

QImage CAlarmWindow::Render() const
{
    // Draw fills every pixel, so the image needs no clearing first.
    QImage image(size(), QImage::Format_RGB32);
    QPainter painter(&image);
    Draw(painter);
    return image;
}

void CAlarmWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Draw(painter);
}

void CAlarmWindow::Draw(QPainter& painter) const
{
    painter.setFont(font());
    Box(painter, 0, 0, 328, 95, kBackground, kBorder);
    Box(painter, 0, 0, 328, 20, kTitle, kBorder);
    if (m_closeHot) Box(painter, 310, 3, 325, 18, kTitle, kButtonFrame);
    if (m_pinHot) Box(painter, 293, 3, 308, 18, kTitle, kButtonFrame);
    // The button's background is repainted under its icon, lighter while the mouse is over it.
    painter.fillRect(294, 4, 13, 13, m_pinHot ? kHot : kTitle);
    painter.drawPixmap(294, 4, 13, 13, NotifyPictures::Picture(m_pinned ? 202 : 204));
    painter.fillRect(311, 4, 13, 13, m_closeHot ? kHot : kTitle);
    painter.drawPixmap(311, 4, 13, 13, NotifyPictures::Picture(203));

    const QFontMetrics metrics(painter.font());
    painter.setPen(kTitleText);
    // The title runs from x 8 to 4 pixels short of the pin box at 293, so 281 pixels wide; a
    // longer map name is cut with an ellipsis.
    painter.drawText(QRect(8, 3, 293 - 8 - 4, 16), Qt::AlignLeft | Qt::AlignTop,
                     metrics.elidedText(m_documentName, Qt::ElideRight, 293 - 8 - 4));
    painter.drawPixmap(10, 38, NotifyPictures::Picture(m_clockHot ? 205 : 128));
    painter.setPen(Qt::black);
    DrawCaption(painter, QRect(QPoint(50, 32), QPoint(316, 71)));
    painter.setPen(kHint);
    // At its place unless the desktop's font is too wide for it there: then it ends at the border.
    const QString hint = QStringLiteral("Click the clock to open the topic");
    // The hint starts at 170 when it ends by 322, otherwise it is pulled left to end at 322, but
    // never left of 50: 140 pixels wide starts at 170, 200 wide at 122, 300 wide at 50.
    const int hintX = std::max(50, std::min(170, 322 - metrics.horizontalAdvance(hint)));
    painter.drawText(QPoint(hintX, 77 + metrics.ascent()), hint);
}

QStringList CAlarmWindow::CaptionLines(const QFont& font, const QString& caption, const QSize& box)
{
    // Word-wrapped; when it does not fit, the last line that does ends in an ellipsis.
    const QFontMetrics metrics(font);
    QTextLayout layout(caption, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    // At least one line; a 40-pixel box with 16-pixel line spacing takes 2.
    const int maxLines = std::max(1, box.height() / metrics.lineSpacing());
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width());
        // The last allowed line takes the rest of the caption at once, with runs of spaces
        // collapsed; when this line's layout stops short of the caption's end, an ellipsis is
        // appended and the whole is elided to the width, so the cut shows even if the text would
        // fit.
        if (lines.size() == maxLines - 1) {
            const QString rest = caption.mid(line.textStart()).simplified();
            lines << (line.textStart() + line.textLength() < caption.size() ? metrics.elidedText(rest + QChar(0x2026), Qt::ElideRight, box.width())
                                                                              : rest);
            break;
        }
        // Trimming drops the spaces the wrap leaves at the ends of lines.
        lines << caption.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

void CAlarmWindow::DrawCaption(QPainter& painter, const QRect& box) const
{
    const QFontMetrics metrics(painter.font());
    const QStringList lines = CaptionLines(painter.font(), m_caption, box.size());
    const int height = int(lines.size()) * metrics.lineSpacing();
    // The lines are centred vertically; 2 lines of 16 in a 40-pixel box start 4 pixels down.
    int y = box.top() + (box.height() - height) / 2;
    for (const QString& line : lines) {
        painter.drawText(QRect(box.left(), y, box.width(), metrics.lineSpacing()), Qt::AlignLeft | Qt::AlignTop, line);
        y += metrics.lineSpacing();
    }
}

void CAlarmWindow::Track(const QPoint& p)
{
    const bool clock = ClockArea().contains(p);
    const bool pin = PinArea().contains(p);
    const bool close = CloseArea().contains(p);
    // Repaints only when a hover state changes, not on every move.
    if (clock == m_clockHot && pin == m_pinHot && close == m_closeHot) return;
    m_clockHot = clock;
    m_pinHot = pin;
    m_closeHot = close;
    setCursor(clock ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void CAlarmWindow::mouseMoveEvent(QMouseEvent* event)
{
    // Only when the window manager did not take the drag does the window follow the mouse itself.
    if (m_followMouse && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - m_grabOffset);
        return;
    }
    Track(event->position().toPoint());
}

void CAlarmWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    const QPoint p = event->position().toPoint();
    if (ClockArea().contains(p)) {
        if (m_owner) m_owner->OnOpenTopic(this);
    } else if (PinArea().contains(p)) {
        // The pin stops the timer for good: unpinning does not start it again.
        m_pinHot = m_closeHot = false;
        m_pinned = !m_pinned;
        m_timer.stop();
        update();
    } else if (CloseArea().contains(p)) {
        m_pinHot = m_closeHot = false;
        if (m_owner) m_owner->OnAlarmWindowClose(this);
    } else if (InTitleStrip(p) && !m_pinned) {
        // A pinned window starts no drag. The armed flag is never reset, so any later move away
        // from the placed position counts as the user's.
        m_dragArmed = true;
        // The window manager moves it where it can; elsewhere (offscreen, some compositors) it
        // follows the mouse itself.
        const bool system = windowHandle() && windowHandle()->startSystemMove();
        m_followMouse = !system;
        // The press point in the window's own coordinates, so the global position minus it keeps
        // the same spot under the cursor.
        m_grabOffset = p;
    }
}

void CAlarmWindow::mouseReleaseEvent(QMouseEvent*)
{
    // Ends only the window's own following; the drag stays armed.
    m_followMouse = false;
}

void CAlarmWindow::leaveEvent(QEvent*)
{
    // (-1, -1) lies in none of the areas, so leaving clears every highlight.
    Track(QPoint(-1, -1));
}

void CAlarmWindow::moveEvent(QMoveEvent* event)
{
    // Moves of the stack, and the window manager's late reports of them, land where the owner
    // put the window; only a drag takes it anywhere else.
    if (!m_owner || !m_dragArmed || event->pos() == m_placedAt) return;
    // A dragged window keeps its time stopped and stays until it is closed.
    m_timer.stop();
    m_owner->OnAlarmWindowMoved(this);
}

void CAlarmWindow::closeEvent(QCloseEvent* event)
{
    // The window manager's close (Alt+F4) does not close a reminder.
    event->ignore();
}
