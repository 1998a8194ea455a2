/*
 * Paints the list items' own markers on top of QTextEdit's normal painting. Every content change
 * drops the counted markers, and the next paint counts them again and keeps whether any need
 * drawing, so a document with none costs one check per paint.
 */
#include "platform/richtext/MarkedTextEdit.h"

#include "platform/richtext/InsideTextDocument.h"
#include "platform/richtext/ListMarker.h"
#include "platform/richtext/ListMarkerPainter.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextDocument>

namespace bn::richtext
{

MarkedTextEdit::MarkedTextEdit(QWidget* parent) : QTextEdit(parent)
{
    // A change can renumber items far from it, which Qt does not know to repaint.
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        m_listMarkers.reset();
        if (m_ownMarkers) viewport()->update();
    });
}

MarkedTextEdit::~MarkedTextEdit() = default;

QVariant MarkedTextEdit::loadResource(int, const QUrl&)
{
    return noOutsideResource();
}

void MarkedTextEdit::paintEvent(QPaintEvent* event)
{
    QTextEdit::paintEvent(event);
    if (!m_listMarkers) {
        m_listMarkers = std::make_unique<ListMarkers>(*document());
        m_ownMarkers = m_listMarkers->hasOwnMarkers();
    }
    if (!m_ownMarkers) return;
    QPainter painter(viewport());
    const QPointF scrolled(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // Scrolled 300 pixels down, a marker at document y 320 lands at viewport y 20, while the
    // exposed rect moves the other way.
    painter.translate(-scrolled);
    paintListMarkers(painter, *document(), *m_listMarkers, QRectF(event->rect()).translated(scrolled),
                     palette().text());
}

} // namespace bn::richtext
