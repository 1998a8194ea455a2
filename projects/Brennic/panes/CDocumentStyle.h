// Asked when a host application connects to keep its map in step: is one map synchronised, or are
// several? The dialog closes itself with OK after a five-second countdown and keeps the choice as
// the switch "SyncOnlyOneMap" and in the settings. Cancel keeps nothing.
#pragma once
#include "platform/ui/Dialog.h"

#include <QTimer>

class QLabel;
class QPushButton;
class QRadioButton;

class CDocumentStyle : public bn::ui::Dialog
{
  public:
    explicit CDocumentStyle(QWidget* parent = nullptr);

    // The countdown's tick, one second unless a test wants it shorter.
    void SetTickInterval(int milliseconds) { m_timer.setInterval(milliseconds); }
    int SecondsLeft() const { return m_nSecondsLeft; }
    // One tick of the countdown: a second less, and OK when none is left.
    void Tick();
    bool TimerRunning() const { return m_timer.isActive(); }

    QRadioButton* SingleButton() const { return m_single; }
    QRadioButton* MultipleButton() const { return m_multiple; }
    QLabel* CountdownLabel() const { return m_countdown; }

    void accept() override;
    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void OnInitDialog();
    void ShowCountdown();

    QRadioButton* m_single;
    QRadioButton* m_multiple;
    QLabel* m_countdown;
    QPushButton* m_ok;
    int m_nSecondsLeft = 5;
    bool m_initialised = false;
    QTimer m_timer;
};

// The document-mode question of IBNApplication::Connect: true when it ended with OK.
bool RunDocumentStyleDialog(QWidget* parent);
