// The dictionary dialog: a list of the dictionaries in the program folder's Dictionaries folder
// with the one the settings name selected. After OK the caller stores the chosen name. A name that
// could reach outside that folder (a separator or "..") is not accepted.
#pragma once
#include "platform/ui/Dialog.h"

class QComboBox;
class QPushButton;

class CSpellCheckDialog : public bn::ui::Dialog
{
  public:
    static constexpr int IdList = 1019;

    explicit CSpellCheckDialog(const QString& dictionary, QWidget* parent = nullptr);

    QString Dictionary() const { return m_dictionary; }
    QComboBox* List() const { return m_list; }
    QPushButton* OkButton() const { return m_ok; }

    void accept() override;

  private:
    QComboBox* m_list;
    QPushButton* m_ok;
    QString m_dictionary;
};
