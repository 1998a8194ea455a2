// Auto-hidden docking bars of a main window. A bar switched to auto-hide leaves its dock: a strip
// along the window's edge on the bar's side shows a button with its title. Pressing the button
// slides the bar's pane out over the central widget from that edge; it slides back when the focus
// moves anywhere outside it (or on Esc, or when the button is pressed again). The pin on the
// slide-out's title docks the bar again.
#pragma once
#include <QObject>
#include <QPointer>

#include <map>
#include <vector>

class QMainWindow;
class QToolBar;
class QWidget;

namespace bn::ui {

class DockBar;
class SlideOut;

class AutoHide : public QObject
{
    Q_OBJECT

  public:
    explicit AutoHide(QMainWindow* frame);
    ~AutoHide() override;

    // Switches the bar in or out of auto-hide; a floating or hidden bar is docked at its last side
    // first. Switching it out docks it again where it was.
    void setAutoHide(DockBar* bar, bool on);
    bool isAutoHidden(const DockBar* bar) const;
    std::vector<unsigned> autoHiddenIds() const;

    // Slides the auto-hidden bar's pane out (and any other one in), or back in.
    void slideOut(DockBar* bar);
    void slideIn();
    // The bar shown in the slide-out, or null.
    DockBar* slidOut() const;
    // The strip of a side (created when first needed; hidden while it has no button).
    QToolBar* strip(Qt::DockWidgetArea side);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  signals:
    void autoHideChanged(bn::ui::DockBar* bar, bool on);

  private:
    struct Hidden {
        Qt::DockWidgetArea side = Qt::RightDockWidgetArea;
        QWidget* button = nullptr;
    };
    void onFocusChanged(QWidget* old, QWidget* now);
    void refreshStrip(Qt::DockWidgetArea side);

    QMainWindow* m_frame;
    std::map<DockBar*, Hidden> m_hidden;
    std::map<Qt::DockWidgetArea, QToolBar*> m_strips;
    QPointer<SlideOut> m_slideOut;
};

} // namespace bn::ui
