#include "Brennic/panes/BNProgressWindow.h"

#include "Brennic/panes/PanesText.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace
{

constexpr qint64 kRepaintMs = 15;
// How long an operation may run before a window that has never painted (the main window while the
// start opens a map) gets to paint empty: about what a user takes for at once.
constexpr qint64 kFirstPaintWaitMs = 100;

// True when a window other than `except` is shown and has not been on screen yet.
bool WindowAwaitsFirstPaint(const QWidget* except)
{
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (window != except && window->isVisible() && !window->testAttribute(Qt::WA_Mapped)) return true;
    return false;
}

class ProgressWindowHolder final : public IProgressWindow
{
  public:
    ~ProgressWindowHolder() override
    {
        // The application may already be gone when the automation object goes last.
        if (m_window && QCoreApplication::instance()) delete m_window.data();
    }
    bool HasWindow() const override { return !m_window.isNull(); }
    void Create() override
    {
        if (m_window) return;
        m_window = new BNProgressWindow();
        m_window->adjustSize();
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = m_window->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            m_window->move(frame.topLeft());
        }
    }
    void Show() override
    {
        if (!m_window) return;
        if (!m_window->ShowWhenPaintable()) return;
        // The caller goes on working without returning to the event loop: the windows get their
        // events now, so that this one maps and paints.
        if (m_window->EventsMayPass()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    void Hide() override
    {
        if (m_window) {
            m_window->HideWindow();
            m_window->ReleaseHeldInput();
        }
    }
    void Start(LONG count) override
    {
        if (m_window) m_window->Start(count);
    }
    void Step() override
    {
        if (m_window) m_window->Step();
    }
    void AllowCancel(bool allowed) override
    {
        if (m_window) m_window->AllowCancel(allowed);
    }
    bool Cancelled() const override { return m_window && m_window->Cancelled(); }

  private:
    QPointer<BNProgressWindow> m_window;
};

} // namespace

BNProgressWindow::BNProgressWindow(QWidget* parent) : bn::ui::Dialog(parent)
{
    setObjectName(QStringLiteral("BNProgressWindow"));
    setWindowTitle(QStringLiteral("sBrennicPro"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setModal(false);
    m_text = new QLabel(this);
    m_text->setAlignment(Qt::AlignCenter);
    m_progress = new QProgressBar(this);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(16);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(11, 16, 11, 14);
    layout->setSpacing(12);
    layout->addWidget(m_text);
    layout->addWidget(m_progress);
    m_cancel = new QPushButton(PaneText(u"diCancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_cancel->setAutoDefault(false);
    m_cancel->hide();
    layout->addWidget(m_cancel, 0, Qt::AlignHCenter);
    connect(m_cancel, &QPushButton::clicked, this, [this] { Cancel(); });
    setFixedWidth(440);
    Start(0);
}

void BNProgressWindow::Start(LONG count)
{
    m_progress->setRange(0, std::max<LONG>(count, 0));
    m_nCurrent = 0;
    m_nTotal = count;
    m_cancelled = false;
    m_cancel->setEnabled(true);
    ShowStep();
    PaintNow(true);
}

void BNProgressWindow::Step()
{
    // Wraps as the count of a 32-bit number does rather than overflowing.
    m_nCurrent = static_cast<LONG>(static_cast<uint32_t>(m_nCurrent) + 1u);
    // Formatting the line and moving the bar for every topic of a large map costs about as much as
    // reading the topics: they follow the count only when the window paints, and at the last step.
    const bool last = m_nCurrent == m_nTotal;
    if ((isVisible() || m_showPending) && !last && !PaintDue()) return;
    ShowStep();
    PaintNow(last);
}

QString BNProgressWindow::LineText() const
{
    return m_nTotal != 0 || m_nCurrent != 0
               ? PaneText(u"sProcessing") + QStringLiteral(" %1/%2").arg(m_nCurrent).arg(m_nTotal)
               : PaneText(u"sPreparing");
}

void BNProgressWindow::ShowStep()
{
    m_progress->setValue(m_nCurrent <= m_progress->maximum() ? m_nCurrent : m_progress->maximum());
    m_text->setText(LineText());
}

bool BNProgressWindow::PaintDue() const
{
    return !m_sincePaint.isValid() || m_sincePaint.elapsed() >= kRepaintMs;
}

void BNProgressWindow::PaintNow(bool always)
{
    if (!isVisible() && !m_showPending) return;
    if (!always && !PaintDue()) return;
    m_sincePaint.start();
    if (m_showPending && !ShowWhenPaintable()) return;
    repaint();
    if (!EventsMayPass()) return;
    if (m_cancelAllowed) {
        // The Cancel button and Esc take input; the filter holds back everyone else's.
        qApp->installEventFilter(this);
        QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
        qApp->removeEventFilter(this);
        return;
    }
    // The operation holds the thread for as long as it runs: the program's other windows are painted
    // here too, when they were uncovered or changed. Keys, clicks, timers and sockets wait for the
    // end, so nothing else acts on the map while an adapter builds or reads it.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers |
                                    QEventLoop::X11ExcludeTimers);
}

bool BNProgressWindow::ShowWhenPaintable()
{
    if (!isVisible()) {
        if (!m_showPending && WindowAwaitsFirstPaint(this)) {
            m_showPending = true;
            m_waitingSince.start();
        }
        if (m_showPending && m_waitingSince.isValid() && m_waitingSince.elapsed() < kFirstPaintWaitMs) return false;
        show(); // while pending, the wait is over: the show starts none
        m_showPending = false;
    }
    raise();
    // Esc reaches the window that has the keyboard.
    if (m_cancel->isVisible()) activateWindow();
    return true;
}

void BNProgressWindow::HideWindow()
{
    m_showPending = false;
    m_waitingSince.invalidate();
    hide();
}

bool BNProgressWindow::EventsMayPass()
{
    if (!m_waitingSince.isValid()) return true;
    if (m_waitingSince.elapsed() < kFirstPaintWaitMs) return false;
    m_waitingSince.invalidate();
    return true;
}

void BNProgressWindow::showEvent(QShowEvent* event)
{
    bn::ui::Dialog::showEvent(event);
    if (!m_showPending && WindowAwaitsFirstPaint(this)) m_waitingSince.start();
}

void BNProgressWindow::hideEvent(QHideEvent* event)
{
    m_waitingSince.invalidate();
    bn::ui::Dialog::hideEvent(event);
}

void BNProgressWindow::AllowCancel(bool allowed)
{
    m_cancelAllowed = allowed;
    m_cancel->setVisible(allowed);
    adjustSize();
    if (!allowed) ReleaseHeldInput();
}

void BNProgressWindow::Cancel()
{
    if (!m_cancelAllowed || m_cancelled) return;
    m_cancelled = true;
    m_cancel->setEnabled(false); // the operation stops at its next step
}

void BNProgressWindow::reject()
{
    Cancel();
}

namespace
{

bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

} // namespace

bool BNProgressWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (!IsUserInput(event->type())) return false;
    if (const auto* widget = qobject_cast<const QWidget*>(watched)) {
        if (widget->window() == this) return false;
        // A widget's input came through its window, where it was held already.
        return true;
    }
    if (watched == windowHandle()) return false;
    // Where the pointer went meanwhile needs no replay; presses, releases, keys and the wheel do.
    const QEvent::Type type = event->type();
    if (qobject_cast<QWindow*>(watched) && type != QEvent::MouseMove && type != QEvent::TabletMove &&
        type != QEvent::TouchUpdate)
        m_heldInput.emplace_back(watched, std::unique_ptr<QEvent>(event->clone()));
    return true;
}

void BNProgressWindow::ReleaseHeldInput()
{
    auto held = std::move(m_heldInput);
    m_heldInput.clear();
    for (auto& [receiver, event] : held)
        if (receiver) QCoreApplication::postEvent(receiver, event.release());
}

std::unique_ptr<IProgressWindow> CreateBNProgressWindow()
{
    return std::make_unique<ProgressWindowHolder>();
}
