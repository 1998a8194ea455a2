// In which direction a synchronised map is refreshed: towards MindManager (1) or towards this
// program (0). The refresh command and the switch that synchronises all events ask it.
#pragma once
#include "platform/ui/Dialog.h"

class QRadioButton;

class CSyncDialog : public bn::ui::Dialog
{
  public:
    explicit CSyncDialog(QWidget* parent = nullptr);

    // 1: towards MindManager, 0: towards this program.
    int Choice() const { return m_nChoice; }
    QRadioButton* HostButton() const { return m_host; }
    QRadioButton* ProgramButton() const { return m_program; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QRadioButton* m_host;
    QRadioButton* m_program;
    int m_nChoice = 1;
    bool m_initialised = false;
};

// Commands 221 (when synchronisation of all events is switched on) and 32889 (refresh): true when
// confirmed, with `towardsHost` the direction for IBNAdapter::Refresh.
bool RunSyncDialog(QWidget* parent, bool& towardsHost);
