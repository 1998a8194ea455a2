#include "platform/ui/DockBar.h"

#include <QMainWindow>

namespace bn::ui {

DockBar::DockBar(unsigned id, const QString& title, QWidget* parent) : QDockWidget(title, parent), m_id(id)
{
    setObjectName(QStringLiteral("bar%1").arg(id));
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    // An empty bar still shows as a pane of its own.
    auto* empty = new QWidget(this);
    empty->setObjectName(QStringLiteral("emptyPane"));
    empty->setAutoFillBackground(true);
    setWidget(empty);
    connect(this, &QDockWidget::dockLocationChanged, this, [this](Qt::DockWidgetArea area) {
        if (area != Qt::NoDockWidgetArea) m_lastArea = area;
    });
}

void DockBar::setPane(QWidget* pane)
{
    QWidget* old = widget();
    m_pane = pane;
    setWidget(pane);
    if (old && old != pane) old->deleteLater();
}

QWidget* DockBar::takePane()
{
    QWidget* pane = widget();
    if (!pane) return nullptr;
    setWidget(nullptr);
    return pane;
}

void DockBar::returnPane(QWidget* pane)
{
    if (pane) setWidget(pane);
}

void DockBar::setDesiredSizes(QSize atSide, QSize atTopOrBottom)
{
    m_atSide = atSide;
    m_atTopOrBottom = atTopOrBottom;
}

QSize DockBar::desiredSize(Qt::DockWidgetArea area) const
{
    return area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea ? m_atTopOrBottom : m_atSide;
}

QSize DockBar::sizeHint() const
{
    const auto* frame = qobject_cast<const QMainWindow*>(parentWidget());
    const Qt::DockWidgetArea area = frame ? frame->dockWidgetArea(const_cast<DockBar*>(this)) : m_lastArea;
    return desiredSize(area == Qt::NoDockWidgetArea ? m_lastArea : area);
}

} // namespace bn::ui
