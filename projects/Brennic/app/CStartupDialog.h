// The start screen: a picture with three items (the quick-start map, the manual, nothing) that
// light up under the mouse, and a check box that keeps it from showing again. A click on a lit item
// ends it with OK and that item's number; Enter ends it with OK and the lit item (none when nothing
// is lit); Esc cancels.
//
// The keyboard lights the items too: the arrow keys, Home and End move among them, Tab and
// Shift+Tab go round the three items and the check box, Space takes the lit item, and an item's
// underlined letter (with or without Alt) takes that item.
#pragma once
#include "platform/ui/Dialog.h"

#include <QPixmap>

class QCheckBox;

class CStartupDialog : public bn::ui::Dialog
{
  public:
    explicit CStartupDialog(QWidget* parent = nullptr);

    // The item under client point x, y: 1, 2 or 3, or 0 for none.
    static int ItemAt(int x, int y);

    int m_bDontShowAgain = 0; // the check box, taken over when the screen ends with OK
    int m_nChoice = 0;        // the lit item: 0 none, 1 quick start, 2 manual, 3 nothing

    QCheckBox* checkBox() const { return m_check; }
    // The four pictures: the whole screen, then items 1, 2 and 3 lit.
    static QPixmap ScreenPicture(int item);
    // The text of item 1, 2 or 3 with its access key marked ("&Quick start").
    static QString ItemText(int item);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent* event) override;
    void accept() override;

  private:
    // Lights item 1, 2 or 3 and gives the screen the keyboard; 0 lights nothing.
    void Light(int item);

    QPixmap m_pictures[4];
    QCheckBox* m_check;
};
