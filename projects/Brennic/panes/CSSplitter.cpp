#include "Brennic/panes/CSSplitter.h"

#include "platform/registry/Key.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace
{

constexpr char16_t kProfile[] = u"Software\\Brennic Applications\\Brennic_C\\";

int ReadProfile(const std::u16string& key, const char16_t* value, int fallback)
{
    bn::reg::Key k;
    DWORD stored = 0;
    if (k.open(HKEY_CURRENT_USER, key, KEY_READ) != ERROR_SUCCESS || k.queryDword(value, stored) != ERROR_SUCCESS)
        return fallback;
    return int(stored);
}

void WriteProfile(const std::u16string& key, const char16_t* value, int number)
{
    bn::reg::Key k;
    if (k.create(HKEY_CURRENT_USER, key) == ERROR_SUCCESS) k.setDword(value, DWORD(number));
}

void Place(QWidget* pane, const QRect& rect)
{
    if (!pane) return;
    pane->setGeometry(rect);
    pane->show();
}

} // namespace

CSSplitter::CSSplitter()
{
    m_pTracker = new QWidget(this);
    m_pTracker->setObjectName(QStringLiteral("SplitterTracker"));
    m_pTracker->setAutoFillBackground(true);
    QPalette palette = m_pTracker->palette();
    palette.setColor(QPalette::Window, QColor(96, 96, 96));
    m_pTracker->setPalette(palette);
    m_pTracker->hide();
    // A click must not take the focus before the drag remembers who had it.
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
}

CSSplitter::~CSSplitter()
{
    SavePositions();
}

std::u16string CSSplitter::ProfileKey(bool vertical, unsigned id)
{
    const std::string number = std::to_string(id);
    return kProfile + std::u16string(vertical ? u"splt\\init_v" : u"splt\\init_h") +
           std::u16string(number.begin(), number.end());
}

void CSSplitter::SavePositions() const
{
    // The kept positions: the same as the panes' once laid out, and not a squeezed layout's.
    if (!m_rcLeft.isEmpty()) WriteProfile(ProfileKey(true, m_nId), u"VertSplitPos", m_nLeftWidth);
    if (!m_rcBottom.isEmpty()) WriteProfile(ProfileKey(false, m_nId), u"HorizSplitPos", m_nBottomHeight);
}

bool CSSplitter::Create(unsigned style, QWidget* parent, QWidget* first, QWidget* second, unsigned id,
                        const QRect& rect, int firstMinimum, int secondMinimum)
{
    m_nId = id;
    setObjectName(QStringLiteral("splitter%1").arg(id));
    setParent(parent);
    setGeometry(rect);
    for (QWidget* pane : {first, second})
        if (pane) pane->setParent(this);
    m_nMinLeft = m_nMinTop = firstMinimum;
    m_nMinRight = m_nMinBottom = secondMinimum;
    if (style & VerticalSplit) SetVerticalPanes(first, second, firstMinimum, secondMinimum);
    if (style & HorizontalSplit) SetHorizontalPanes(first, second, firstMinimum, secondMinimum);
    m_pTracker->raise();
    show();
    return true;
}

int CSSplitter::ClampX(int x) const
{
    x = std::min(x, width() - m_nMinRight);
    return std::max(x, m_nMinLeft);
}

int CSSplitter::ClampY(int y) const
{
    y = std::min(y, height() - m_nMinBottom);
    return std::max(y, m_nMinTop);
}

void CSSplitter::LayoutVertical(int x)
{
    // Rectangles as the window system has them: the right and bottom edges are exclusive.
    m_rcVBar = QRect(QPoint(x - 4, 0), QPoint(x + 4 - 1, height() - 1));
    m_rcLeft = QRect(QPoint(0, 0), QPoint(x - 2 - 1, height() - 1));
    if (m_pLeft) Place(m_pLeft, m_rcLeft);
    m_rcRight = QRect(QPoint(m_rcLeft.right() + 1 + BarWidth, 0), QPoint(width() - 1, height() - 1));
    if (m_pRight) Place(m_pRight, m_rcRight);
}

void CSSplitter::LayoutHorizontal(int y)
{
    m_rcHBar = QRect(QPoint(0, y - 4), QPoint(width() - 1, y + 4 - 1));
    m_rcBottom = QRect(QPoint(0, y + 2), QPoint(width() - 1, height() - 1));
    if (m_pBottom) Place(m_pBottom, m_rcBottom);
    m_rcTop = QRect(QPoint(0, 0), QPoint(width() - 1, m_rcBottom.top() - BarWidth - 1));
    if (m_pTop) Place(m_pTop, m_rcTop);
    update();
}

void CSSplitter::ApplyVertical()
{
    if (m_bShowLeftOnly || m_bShowRightOnly) {
        QWidget* shown = m_bShowLeftOnly ? m_pLeft : m_pRight;
        QWidget* hidden = m_bShowLeftOnly ? m_pRight : m_pLeft;
        if (hidden) hidden->hide();
        if (shown) Place(shown, rect());
        return;
    }
    const int x = ClampX(m_nLeftWidth + 2);
    LayoutVertical(x);
    // A width that cannot hold both panes (a splitter before its first real layout) says nothing
    // about where the bar belongs: the kept position waits for a real one.
    if (width() >= m_nMinLeft + m_nMinRight + BarWidth) m_nLeftWidth = m_rcLeft.right() + 1;
}

void CSSplitter::ApplyHorizontal()
{
    if (m_bShowTopOnly) {
        if (m_pBottom) m_pBottom->hide();
        if (m_pTop) Place(m_pTop, rect());
        return;
    }
    const int y = ClampY(height() - m_nBottomHeight - 2);
    LayoutHorizontal(y);
    if (height() >= m_nMinTop + m_nMinBottom + BarWidth) m_nBottomHeight = m_rcBottom.height();
}

void CSSplitter::SetVerticalPanes(QWidget* left, QWidget* right, int minLeft, int minRight)
{
    m_bVertical = true;
    m_bHorizontal = false;
    m_pLeft = left;
    m_pRight = right;
    m_nMinLeft = minLeft;
    m_nMinRight = minRight;
    m_nLeftWidth = ReadProfile(ProfileKey(true, m_nId), u"VertSplitPos", 2 * minLeft);
    ApplyVertical();
}

void CSSplitter::SetHorizontalPanes(QWidget* top, QWidget* bottom, int minTop, int minBottom)
{
    m_bHorizontal = true;
    m_bVertical = false;
    m_pTop = top;
    m_pBottom = bottom;
    m_nMinTop = minTop;
    m_nMinBottom = minBottom;
    m_nBottomHeight = ReadProfile(ProfileKey(false, m_nId), u"HorizSplitPos", 2 * minBottom);
    ApplyHorizontal();
}

void CSSplitter::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_bVertical) ApplyVertical();
    if (m_bHorizontal) ApplyHorizontal();
}

QRect CSSplitter::TrackerRect() const
{
    if (m_bVDragging) return QRect(m_nDragPos - BarWidth / 2, 0, BarWidth, height());
    if (m_bHDragging) return QRect(0, m_nDragPos - BarWidth / 2, width(), BarWidth);
    return {};
}

void CSSplitter::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton && !IsDragging()) {
        if (m_bVertical && m_rcVBar.contains(point)) {
            m_bVDragging = true;
            m_nDragPos = ClampX(point.x());
        } else if (m_bHorizontal && m_rcHBar.contains(point)) {
            m_bHDragging = true;
            m_nDragPos = ClampY(point.y());
        }
        if (IsDragging()) {
            m_pFocusBefore = QApplication::focusWidget();
            setFocus();
            grabMouse(m_bVDragging ? Qt::SplitHCursor : Qt::SplitVCursor);
            m_pTracker->setGeometry(TrackerRect());
            m_pTracker->raise();
            m_pTracker->show();
        }
    }
    QWidget::mousePressEvent(event);
}

void CSSplitter::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (m_bVDragging) {
        m_nDragPos = ClampX(point.x());
        m_pTracker->setGeometry(TrackerRect());
    } else if (m_bHDragging) {
        m_nDragPos = ClampY(point.y());
        m_pTracker->setGeometry(TrackerRect());
    } else if (m_bVertical && m_rcVBar.contains(point)) {
        setCursor(Qt::SplitHCursor);
    } else if (m_bHorizontal && m_rcHBar.contains(point)) {
        setCursor(Qt::SplitVCursor);
    } else {
        unsetCursor();
    }
    QWidget::mouseMoveEvent(event);
}

void CSSplitter::mouseReleaseEvent(QMouseEvent* event)
{
    if (IsDragging() && event->button() == Qt::LeftButton) {
        m_nDragPos = m_bVDragging ? ClampX(event->position().toPoint().x()) : ClampY(event->position().toPoint().y());
        EndDrag(false);
    }
    QWidget::mouseReleaseEvent(event);
}

void CSSplitter::EndDrag(bool cancelled)
{
    const bool vertical = m_bVDragging;
    m_bVDragging = m_bHDragging = false;
    m_pTracker->hide();
    releaseMouse();
    if (cancelled) {
        if (m_pFocusBefore) m_pFocusBefore->setFocus();
        return;
    }
    if (vertical) {
        LayoutVertical(m_nDragPos);
        m_nLeftWidth = m_rcLeft.right() + 1;
    } else {
        LayoutHorizontal(m_nDragPos);
        m_nBottomHeight = m_rcBottom.height();
    }
}

void CSSplitter::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && IsDragging()) {
        EndDrag(true);
        return;
    }
    QWidget::keyPressEvent(event);
}

void CSSplitter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    if (!m_bHorizontal || m_rcTop.isEmpty()) return;
    // The band under the top pane: a light first row over three rows of shadow.
    const int y = m_rcTop.bottom() + 1;
    painter.fillRect(QRect(m_rcTop.left(), y, m_rcTop.width(), 1), palette().color(QPalette::Button));
    painter.fillRect(QRect(m_rcTop.left(), y + 1, m_rcTop.width(), 3), palette().color(QPalette::Dark));
}
