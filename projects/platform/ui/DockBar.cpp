#include "platform/ui/DockBar.h"

#include <QLayout>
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
    // Qt tells a bar that is shown but lies behind another tab that it is not visible.
    connect(this, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible) buildPane();
    });
}

void DockBar::setPane(QWidget* pane)
{
    m_make = nullptr;
    QWidget* old = widget();
    m_pane = pane;
    setWidget(pane);
    if (old && old != pane) old->deleteLater();
}

void DockBar::setPaneFactory(std::function<QWidget*()> make)
{
    if (m_pane) return;
    m_make = std::move(make);
    if (m_make && isVisible() && !visibleRegion().isEmpty()) buildPane();
}

QWidget* DockBar::buildPane()
{
    if (!m_make) return m_pane;
    // Taken first: making the pane may show the bar again, which must not make a second one.
    const std::function<QWidget*()> make = std::move(m_make);
    m_make = nullptr;
    QWidget* pane = make();
    if (!pane) return m_pane;
    setPane(pane);
    if (isVisible()) {
        // Shown and laid out before the next paint, not one event later.
        pane->show();
        if (layout()) layout()->activate();
    }
    emit paneBuilt(pane);
    return pane;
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
