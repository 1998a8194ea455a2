#include "Brennic/notes/CNonActiveWnd.h"

#include <QPainter>

CNonActiveWnd::CNonActiveWnd(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CNonActiveWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
}
