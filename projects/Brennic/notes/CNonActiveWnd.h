// A plain child window that only paints itself in the button-face colour: the notes editor lays it
// over its text while the notes pane is disabled.
#pragma once
#include <QWidget>

class CNonActiveWnd : public QWidget
{
  public:
    explicit CNonActiveWnd(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};
