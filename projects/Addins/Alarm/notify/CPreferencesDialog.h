// "Preferences": the eight alarm settings on a copy; OK checks them and leaves storing them to
// the caller (Store).
#pragma once
#include "platform/com/Types.h"

#include <QDialog>

class CAlarmConfig;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;

class CPreferencesDialog : public QDialog
{
  public:
    // `hotKeys`: whether this desktop lets the notifier take a hot key.
    CPreferencesDialog(const CAlarmConfig& config, QWidget* parent, bool hotKeys = true);

    // Copies the dialog's values into `config`.
    void Store(CAlarmConfig& config) const;

    DWORD Before_Due_Date, Count_Of_Days, Refresh_Every_Minutes, Show_Alarm_Sec;
    DWORD Auto_Alarm, For_Individual, Hot_key, Transparency;

    void accept() override;

  private:
    QLineEdit* NumberEdit(int id, int x, int y, DWORD value);
    QRect Units(int x, int y, int width, int height) const;

    QLineEdit* m_edits[4] = {};
    QCheckBox* m_auto = nullptr;
    QCheckBox* m_individual = nullptr;
    QComboBox* m_hotKey = nullptr;
    QSlider* m_slider = nullptr;
    QLabel* m_value = nullptr;
    double m_unitX = 1.5, m_unitY = 1.625;
};
