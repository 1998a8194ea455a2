/*
 * A clickable, underlined label whose text colour comes from three states: visited wins over
 * hover, and hover wins over the plain link colour. Every colour setter and state change goes
 * through ApplyColor, which writes that colour into the palette's window text role. Mouse events
 * keep the hover flag in step with the pointer. A left release inside the label runs Click, which
 * either emits the id or opens the target, and then marks the link visited.
 */
#include "Brennic/panes/CMyHyperLink.h"

#include "Brennic/panes/LinkOpener.h"

#include <QMouseEvent>

CMyHyperLink::CMyHyperLink(QWidget* parent, int id) : QLabel(parent), m_id(id)
{
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setCursor(Qt::PointingHandCursor);
    // Mouse tracking delivers moves without a button held, so the hover state follows the pointer
    // inside the widget.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    ApplyColor();
}

CMyHyperLink& CMyHyperLink::SetLinkColor(bn::ui::Colorref colour)
{
    m_linkColor = colour;
    ApplyColor();
    return *this;
}

void CMyHyperLink::SetHoverColor(bn::ui::Colorref colour)
{
    m_hoverColor = colour;
    ApplyColor();
}

void CMyHyperLink::SetVisitedColor(bn::ui::Colorref colour)
{
    m_visitedColor = colour;
    ApplyColor();
}

void CMyHyperLink::SetLinkText(const QString& text)
{
    setText(text);
}

bn::ui::Colorref CMyHyperLink::TextColor() const
{
    // Once clicked, the link stays in the visited colour whatever the hover state.
    if (m_visited) return m_visitedColor;
    return m_hover ? m_hoverColor : m_linkColor;
}

void CMyHyperLink::ApplyColor()
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, bn::ui::toQColor(TextColor()));
    setPalette(p);
    update();
}

void CMyHyperLink::SetHover(bool hover)
{
    // Repeated move events that do not change the state return here, so the palette is rewritten
    // only on a change.
    if (hover == m_hover) return;
    m_hover = hover;
    ApplyColor();
    repaint();
}

void CMyHyperLink::mouseMoveEvent(QMouseEvent* event)
{
    QLabel::mouseMoveEvent(event);
    SetHover(rect().contains(event->position().toPoint()));
}

void CMyHyperLink::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    SetHover(true);
}

void CMyHyperLink::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    SetHover(false);
}

void CMyHyperLink::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // The release must land inside the label, so pressing and then dragging out does not click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Click();
}

void CMyHyperLink::Click()
{
    if (m_notifyParent)
        emit ParentNotified(m_id);
    else
        OpenLinkOrSay(window(), m_target); // a failure is told to the user
    // Visited whether or not the open succeeded.
    m_visited = true;
    ApplyColor();
}
