/*
 * Draws a narrow tab strip from two prebuilt pixmaps, one per selected tab, and stretches a filler
 * strip below them when the widget is taller than the tab layout. MakeImages rebuilds the layout
 * and both pixmaps from the captions and the current height. SetCaptions and size changes that
 * alter the layout call it again. A left click maps its height to a tab through TabAt, which
 * computes the layout fresh. SelectTab tells the receiver only when the tab really changes.
 */
#include "Brennic/panes/CSimpleTabControl.h"

#include "Brennic/panes/PaneImages.h"

#include <QMouseEvent>
#include <QPainter>

CSimpleTabControl::CSimpleTabControl(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("NotesTabs"));
    setAttribute(Qt::WA_OpaquePaintEvent); // nothing is erased: the images cover the strip
    setFixedWidth(Width);
    MakeImages();
}

void CSimpleTabControl::MakeImages()
{
    // A strip shorter than its tabs squeezes them to its height rather than cutting the text tab off.
    const int room = height() > 0 ? height() : INT_MAX;
    // The layout's inkEnd, textEnd and height are what resizeEvent compares and what TabAt and
    // paintEvent use.
    m_layout = PaneImages::LayOutTabStrip(m_inkCaption, m_textCaption, room);
    m_inkSelected = PaneImages::TabStrip(InkTab, m_inkCaption, m_textCaption, room);
    m_textSelected = PaneImages::TabStrip(TextTab, m_inkCaption, m_textCaption, room);
    m_filler = PaneImages::TabStripFiller();
}

void CSimpleTabControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The pixmaps are rebuilt only when the layout for the new height differs in one of its three
    // fields, so a resize that changes nothing in the tabs costs no drawing.
    const PaneImages::TabStripLayout wanted = PaneImages::LayOutTabStrip(m_inkCaption, m_textCaption, height());
    if (wanted.inkEnd != m_layout.inkEnd || wanted.textEnd != m_layout.textEnd || wanted.height != m_layout.height)
        MakeImages();
}

void CSimpleTabControl::SetCaptions(const QString& ink, const QString& text)
{
    m_inkCaption = ink;
    m_textCaption = text;
    MakeImages();
    update();
}

void CSimpleTabControl::SelectTab(int tab)
{
    // Selecting the current tab again neither notifies the receiver nor repaints.
    if (tab == m_nCurrentTab) return;
    m_nCurrentTab = tab;
    // The receiver may be unset; the tab still changes and repaints.
    if (m_pEvents) m_pEvents->OnTabChanged();
    update();
}

int CSimpleTabControl::TabAt(int y) const
{
    // For the height the strip has now, even before it heard of its last resize.
    const PaneImages::TabStripLayout layout =
        PaneImages::LayOutTabStrip(m_inkCaption, m_textCaption, height() > 0 ? height() : INT_MAX);
    if (y < layout.inkEnd) return InkTab;
    // With inkEnd 60 and textEnd 130, y 59 gives the ink tab, y 60 gives -1, 61 to 129 give the
    // text tab, and 130 or more give -1.
    if (y > layout.inkEnd && y < layout.textEnd) return TextTab;
    return -1;
}

void CSimpleTabControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_nCurrentTab == TextTab ? m_textSelected : m_inkSelected);
    // Only the top four rows of the filler are scaled to cover everything between the layout's
    // height and the widget's bottom.
    if (height() > m_layout.height)
        painter.drawPixmap(QRect(0, m_layout.height, Width, height() - m_layout.height), m_filler,
                           QRect(0, 0, Width, 4));
}

void CSimpleTabControl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const int tab = TabAt(int(event->position().y()));
        if (tab >= 0) SelectTab(tab);
        // Repaints even when the click hit no tab or the current one.
        update();
    }
    QWidget::mousePressEvent(event);
}
