// A docking bar of a main window: a QDockWidget known by a numeric id (also the command that shows
// or hides it), with the sizes it asks for when docked at a side or at the top or bottom, and one
// pane put into it. Its object name "bar<id>" keys it in saved layouts.
#pragma once
#include <QDockWidget>
#include <QSize>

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
    // The pane taken out of the bar for a while (the auto-hide slide-out shows it elsewhere); null
    // when the bar holds it.
    QWidget* takePane();
    void returnPane(QWidget* pane);

    void setDesiredSizes(QSize atSide, QSize atTopOrBottom);
    QSize desiredSize(Qt::DockWidgetArea area) const;
    QSize sizeHint() const override;

  private:
    unsigned m_id;
    QWidget* m_pane = nullptr;
    QSize m_atSide{250, 600};
    QSize m_atTopOrBottom{600, 250};
    Qt::DockWidgetArea m_lastArea = Qt::RightDockWidgetArea;
};

} // namespace bn::ui
