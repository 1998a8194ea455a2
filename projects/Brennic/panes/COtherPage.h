// The "Others" page of the options: autosave and its interval, the spelling dictionary and switch,
// and the folder offered for maps. It starts from the settings and writes them back on OK.
#pragma once
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class COtherPage : public QWidget
{
  public:
    // Answers the folder the user chose, or nothing when the browser was cancelled. Tests put a
    // scripted one in place of the folder browser.
    using FolderChooser = std::function<std::optional<QString>(QWidget* parent, const QString& start)>;

    explicit COtherPage(QWidget* parent = nullptr);

    // Members into the controls, the dictionaries listed, the texts translated.
    void OnInitDialog();
    // The controls into the settings; false (and the user told) when the interval is no number.
    bool OnOK();
    static void SetFolderChooser(FolderChooser chooser);

    QCheckBox* AutosaveCheck() const { return m_autosave; }
    QLineEdit* IntervalEdit() const { return m_interval; }
    QComboBox* DictionaryCombo() const { return m_dictionaries; }
    QCheckBox* SpellCheck() const { return m_spell; }
    QLineEdit* FolderEdit() const { return m_folder; }
    QPushButton* BrowseButton() const { return m_browse; }

  private:
    void OnBrowse();

    QCheckBox* m_autosave;
    QLineEdit* m_interval;
    QComboBox* m_dictionaries;
    QCheckBox* m_spell;
    QLineEdit* m_folder;
    QPushButton* m_browse;
    QString m_strDictionary;
    QString m_strDocumentLocation;
    int m_bEnableSpellCheck = 0;
    int m_bEnableAutosave = 0;
    int m_nAutosaveMinutes = 0;
};

// The state of an autosave interval field follows its check box: the page and the autosave dialog
// share this.
void BindIntervalToCheck(QCheckBox* check, QLineEdit* interval);
// A field that takes digits only.
void MakeDigitsOnly(QLineEdit* edit);
