#include "platform/ui/DialogFrames.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace bn::ui {

namespace {

// Room beside the title: the window's icon, the close button and the title bar's margins.
constexpr int kTitleBarRoom = 100;

class DialogFrameFilter final : public QObject
{
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A window is shown after its native window is made but before it is mapped: what the
        // window manager reads then is what it uses.
        if (event->type() == QEvent::Show && watched->isWidgetType()) frameDialog(static_cast<QWidget*>(watched));
        return false;
    }
};

} // namespace

void installDialogFrames()
{
    static DialogFrameFilter* filter = nullptr;
    if (filter || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    filter = new DialogFrameFilter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

int titleWidth(const QString& title)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true); // as most window managers write titles
    return QFontMetrics(font).horizontalAdvance(title) + kTitleBarRoom;
}

void frameDialog(QWidget* window)
{
    if (!window || !window->isWindow()) return;
    const Qt::WindowType type = window->windowType();
    if ((type != Qt::Dialog && type != Qt::Sheet) || (window->windowFlags() & Qt::FramelessWindowHint)) return;
    const Qt::WindowFlags flags = window->windowFlags();
    const Qt::WindowFlags wanted = (flags & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowFullscreenButtonHint |
                                              Qt::WindowContextHelpButtonHint)) |
                                   Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                   Qt::WindowCloseButtonHint;
    if (wanted != flags) {
        // Not setWindowFlags: that would make the native window anew and hide the dialog.
        window->overrideWindowFlags(wanted);
        if (QWindow* handle = window->windowHandle()) handle->setFlags(wanted);
    }
    const int needed = std::min(titleWidth(window->windowTitle()), window->maximumWidth());
    if (window->width() < needed) window->resize(needed, window->height());
}

} // namespace bn::ui
