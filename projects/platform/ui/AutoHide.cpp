#include "platform/ui/AutoHide.h"

#include "platform/ui/DockBar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPropertyAnimation>
#include <QStyleOptionButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace bn::ui {

namespace {

bool isVertical(Qt::DockWidgetArea side)
{
    return side == Qt::LeftDockWidgetArea || side == Qt::RightDockWidgetArea;
}

Qt::ToolBarArea toolBarArea(Qt::DockWidgetArea side)
{
    switch (side) {
    case Qt::LeftDockWidgetArea: return Qt::LeftToolBarArea;
    case Qt::TopDockWidgetArea: return Qt::TopToolBarArea;
    case Qt::BottomDockWidgetArea: return Qt::BottomToolBarArea;
    default: return Qt::RightToolBarArea;
    }
}

// The tab of an auto-hidden bar on its strip; on a left or right strip its title reads downwards.
class StripButton : public QAbstractButton
{
  public:
    StripButton(const QString& title, bool vertical, QWidget* parent) : QAbstractButton(parent), m_vertical(vertical)
    {
        setText(title);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }
    QSize sizeHint() const override
    {
        const int length = fontMetrics().horizontalAdvance(text()) + 16;
        const int thickness = fontMetrics().height() + 8;
        return m_vertical ? QSize(thickness, length) : QSize(length, thickness);
    }

  protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QRect r = rect().adjusted(1, 1, -1, -1);
        p.fillRect(r, underMouse() ? QColor(255, 238, 194) : palette().button().color());
        p.setPen(palette().mid().color());
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(palette().buttonText().color());
        if (m_vertical) {
            p.translate(width(), 0);
            p.rotate(90);
            p.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter, text());
        } else {
            p.drawText(rect(), Qt::AlignCenter, text());
        }
    }
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

  private:
    bool m_vertical;
};

} // namespace

// The panel that shows an auto-hidden bar's pane over the central widget.
class SlideOut : public QFrame
{
  public:
    SlideOut(DockBar* bar, Qt::DockWidgetArea side, AutoHide* owner, QWidget* parent)
        : QFrame(parent), m_bar(bar), m_side(side)
    {
        setObjectName(QStringLiteral("slideOut%1").arg(bar->id()));
        setFrameShape(QFrame::Panel);
        setFrameShadow(QFrame::Raised);
        setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(2, 2, 2, 2);
        layout->setSpacing(2);
        auto* title = new QWidget(this);
        title->setAutoFillBackground(true);
        title->setBackgroundRole(QPalette::Mid);
        auto* titleLayout = new QHBoxLayout(title);
        titleLayout->setContentsMargins(4, 1, 1, 1);
        titleLayout->addWidget(new QLabel(bar->windowTitle(), title), 1);
        auto* pin = new QToolButton(title);
        pin->setObjectName(QStringLiteral("pin"));
        pin->setAutoRaise(true);
        pin->setText(QStringLiteral("\u2192")); // docks the bar again
        pin->setToolTip(bar->windowTitle());
        titleLayout->addWidget(pin);
        layout->addWidget(title);
        m_pane = bar->takePane();
        if (m_pane) {
            m_pane->setParent(this);
            layout->addWidget(m_pane, 1);
            m_pane->show();
        }
        QObject::connect(pin, &QToolButton::clicked, owner, [owner, bar] { owner->setAutoHide(bar, false); });
    }
    ~SlideOut() override
    {
        // The pane belongs to its bar; it goes back before this panel is destroyed.
        if (m_bar && m_pane) m_bar->returnPane(m_pane);
    }

    DockBar* bar() const { return m_bar; }
    Qt::DockWidgetArea side() const { return m_side; }

    // Where the panel ends up: along its side of `area`, at the size its bar asks for.
    QRect targetRect(const QRect& area) const
    {
        const QSize want = m_bar->desiredSize(m_side);
        switch (m_side) {
        case Qt::LeftDockWidgetArea: return QRect(area.left(), area.top(), std::min(want.width(), area.width()), area.height());
        case Qt::TopDockWidgetArea: return QRect(area.left(), area.top(), area.width(), std::min(want.height(), area.height()));
        case Qt::BottomDockWidgetArea: {
            const int h = std::min(want.height(), area.height());
            return QRect(area.left(), area.bottom() + 1 - h, area.width(), h);
        }
        default: {
            const int w = std::min(want.width(), area.width());
            return QRect(area.right() + 1 - w, area.top(), w, area.height());
        }
        }
    }
    // The same rectangle shrunk to nothing against its side, where the slide starts.
    QRect startRect(const QRect& target) const
    {
        switch (m_side) {
        case Qt::LeftDockWidgetArea: return QRect(target.left(), target.top(), 1, target.height());
        case Qt::TopDockWidgetArea: return QRect(target.left(), target.top(), target.width(), 1);
        case Qt::BottomDockWidgetArea: return QRect(target.left(), target.bottom(), target.width(), 1);
        default: return QRect(target.right(), target.top(), 1, target.height());
        }
    }

  private:
    QPointer<DockBar> m_bar;
    QPointer<QWidget> m_pane;
    Qt::DockWidgetArea m_side;
};

AutoHide::AutoHide(QMainWindow* frame) : QObject(frame), m_frame(frame)
{
    connect(qApp, &QApplication::focusChanged, this, &AutoHide::onFocusChanged);
    frame->installEventFilter(this);
}

AutoHide::~AutoHide()
{
    // Destroying the panel moves the focus away from it; the focus handler must not see it half gone.
    SlideOut* panel = m_slideOut;
    m_slideOut = nullptr;
    delete panel;
}

QToolBar* AutoHide::strip(Qt::DockWidgetArea side)
{
    QToolBar*& strip = m_strips[side];
    if (!strip) {
        strip = new QToolBar(m_frame);
        strip->setObjectName(QStringLiteral("autoHideStrip%1").arg(int(side)));
        strip->setMovable(false);
        strip->setFloatable(false);
        strip->setAllowedAreas(toolBarArea(side));
        strip->toggleViewAction()->setVisible(false);
        strip->setContextMenuPolicy(Qt::PreventContextMenu);
        m_frame->addToolBar(toolBarArea(side), strip);
        strip->hide();
    }
    return strip;
}

void AutoHide::setAutoHide(DockBar* bar, bool on)
{
    if (!bar || on == isAutoHidden(bar)) return;
    if (on) {
        Qt::DockWidgetArea side = m_frame->dockWidgetArea(bar);
        if (side == Qt::NoDockWidgetArea || bar->isFloating()) side = Qt::RightDockWidgetArea;
        if (bar->isFloating()) bar->setFloating(false);
        Hidden hidden;
        hidden.side = side;
        auto* button = new StripButton(bar->windowTitle(), isVertical(side), strip(side));
        button->setObjectName(QStringLiteral("stripButton%1").arg(bar->id()));
        connect(button, &QAbstractButton::clicked, this, [this, bar] {
            if (slidOut() == bar)
                slideIn();
            else
                slideOut(bar);
        });
        hidden.button = button;
        strip(side)->addWidget(button);
        m_hidden[bar] = hidden;
        bar->hide();
        refreshStrip(side);
    } else {
        if (slidOut() == bar) slideIn();
        const Hidden hidden = m_hidden[bar];
        m_hidden.erase(bar);
        delete hidden.button;
        refreshStrip(hidden.side);
        if (m_frame->dockWidgetArea(bar) == Qt::NoDockWidgetArea) m_frame->addDockWidget(hidden.side, bar);
        bar->show();
    }
    emit autoHideChanged(bar, on);
}

bool AutoHide::isAutoHidden(const DockBar* bar) const
{
    return m_hidden.count(const_cast<DockBar*>(bar)) != 0;
}

std::vector<unsigned> AutoHide::autoHiddenIds() const
{
    std::vector<unsigned> ids;
    for (const auto& [bar, hidden] : m_hidden)
        ids.push_back(bar->id());
    return ids;
}

void AutoHide::refreshStrip(Qt::DockWidgetArea side)
{
    bool any = false;
    for (const auto& [bar, hidden] : m_hidden)
        any = any || hidden.side == side;
    strip(side)->setVisible(any);
}

DockBar* AutoHide::slidOut() const
{
    return m_slideOut ? m_slideOut->bar() : nullptr;
}

void AutoHide::slideOut(DockBar* bar)
{
    auto it = m_hidden.find(bar);
    if (it == m_hidden.end()) return;
    slideIn();
    bar->buildPane(); // the slide-out shows the pane itself
    QWidget* central = m_frame->centralWidget();
    const QRect area = central ? central->geometry() : m_frame->rect();
    auto* panel = new SlideOut(bar, it->second.side, this, m_frame);
    m_slideOut = panel;
    const QRect target = panel->targetRect(area);
    panel->setGeometry(panel->startRect(target));
    panel->show();
    panel->raise();
    auto* slide = new QPropertyAnimation(panel, "geometry", panel);
    slide->setDuration(120);
    slide->setStartValue(panel->startRect(target));
    slide->setEndValue(target);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
    if (QWidget* pane = bar->pane() ? bar->pane() : panel->focusWidget())
        pane->setFocus(Qt::OtherFocusReason);
    else
        panel->setFocus(Qt::OtherFocusReason);
}

void AutoHide::slideIn()
{
    if (!m_slideOut) return;
    SlideOut* panel = m_slideOut;
    m_slideOut = nullptr;
    panel->hide();
    delete panel;
}

bool AutoHide::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_frame && m_slideOut) {
        if (event->type() == QEvent::Resize) slideIn();
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) slideIn();
    }
    return QObject::eventFilter(watched, event);
}

void AutoHide::onFocusChanged(QWidget*, QWidget* now)
{
    if (!m_slideOut || !now) return;
    if (now == m_slideOut || m_slideOut->isAncestorOf(now)) return;
    // A popup or dialog opened from the pane keeps it out.
    if (now->window() != m_frame) return;
    slideIn();
}

} // namespace bn::ui
