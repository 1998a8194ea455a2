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
    // Empties the box and lists the dictionaries, selecting `selected` in any case; without a
    // match nothing is selected and the edit field is empty.
    static void FillList(QComboBox* box, const QString& selected);

    void accept() override;

  private:
    QComboBox* m_list;
    QPushButton* m_ok;
    QString m_dictionary;
};
