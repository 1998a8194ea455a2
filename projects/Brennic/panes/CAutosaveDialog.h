// The autosave switch and its interval in minutes.
#pragma once
#include "platform/ui/Dialog.h"

#include <functional>

class QCheckBox;
class QLineEdit;

class CAutosaveDialog : public bn::ui::Dialog
{
  public:
    explicit CAutosaveDialog(QWidget* parent = nullptr);

    // Set before the dialog is shown, read after OK.
    int m_bEnableAutosave = 0;
    int m_nAutosaveMinutes = 0;

    QCheckBox* AutosaveCheck() const { return m_check; }
    QLineEdit* IntervalEdit() const { return m_interval; }

    void accept() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QCheckBox* m_check;
    QLineEdit* m_interval;
    bool m_initialised = false;
};

// The autosave command (32905): the dialog filled from the settings; after OK the settings take the
// values (an interval of 0 or less becomes 1) and `updateAutosaveTimer` restarts or stops the main
// frame's timer. True after OK.
bool RunAutosaveDialog(QWidget* parent, const std::function<void()>& updateAutosaveTimer);
