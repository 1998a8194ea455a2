// A docking bar of a main window: a QDockWidget known by a numeric id (also the command that shows
// or hides it), with the sizes it asks for when docked at a side or at the top or bottom, and one
// pane put into it. Its object name "bar<id>" keys it in saved layouts.
//
// The pane may be made late: given a maker instead of a pane, the bar makes it the first time it
// comes on screen (shown, or its tab chosen) or when buildPane() is called, whichever is first.
#pragma once
#include <QDockWidget>
#include <QSize>

#include <functional>

namespace bn::ui {

class DockBar : public QDockWidget
{
    Q_OBJECT

  public:
    DockBar(unsigned id, const QString& title, QWidget* parent = nullptr);

    unsigned id() const { return m_id; }
    // Puts `pane` into the bar (the bar owns it from then on) in place of what it held.
    void setPane(QWidget* pane);
    QWidget* pane() const { return m_pane; }
    // Makes the pane with `make` when it is first needed (see above); a pane made already stays.
    void setPaneFactory(std::function<QWidget*()> make);
    // Makes the pane now if it is still due; answers the pane (null when there is none).
    QWidget* buildPane();
    bool isPaneDue() const { return bool(m_make); }
    // The pane taken out of the bar for a while (the auto-hide slide-out shows it elsewhere); null
    // when the bar holds it.
    QWidget* takePane();
    void returnPane(QWidget* pane);

    void setDesiredSizes(QSize atSide, QSize atTopOrBottom);
    QSize desiredSize(Qt::DockWidgetArea area) const;
    QSize sizeHint() const override;

  signals:
    // A pane made by its maker has just been put into the bar.
    void paneBuilt(QWidget* pane);

  private:
    unsigned m_id;
    QWidget* m_pane = nullptr;
    std::function<QWidget*()> m_make;
    QSize m_atSide{250, 600};
    QSize m_atTopOrBottom{600, 250};
    Qt::DockWidgetArea m_lastArea = Qt::RightDockWidgetArea;
};

} // namespace bn::ui
