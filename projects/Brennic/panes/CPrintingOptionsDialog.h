// What to print: all topics or the selected ones, topic text, topic notes. At least one of the two
// boxes stays checked: each is enabled only while the other is checked.
#pragma once
#include <QDialog>

class QCheckBox;
class QRadioButton;

class CPrintingOptionsDialog : public QDialog {
    Q_OBJECT
public:
    enum : int { IDC_PRINT_TOPIC_TEXT = 1018, IDC_PRINT_TOPIC_NOTES = 1019, IDC_PRINT_ALL = 1030,
                 IDC_PRINT_SELECTED = 1031 };

    explicit CPrintingOptionsDialog(QWidget* parent = nullptr);
    // Whether the tree has a current topic; set before the dialog is shown.
    void SetSelectionAvailable(bool available) { m_bSelectionAvailable = available; }
    bool GetPrintTopicText() const { return m_bPrintTopicText; }
    bool GetPrintTopicNotes() const { return m_bPrintTopicNotes; }
    // 1 when every topic is printed, 0 for the selected topics alone.
    int GetPrintAll() const { return m_nPrintAll; }

    int exec() override;
    void accept() override;
    QCheckBox* TopicText() const { return m_text; }
    QCheckBox* TopicNotes() const { return m_notes; }
    QRadioButton* PrintAll() const { return m_all; }
    QRadioButton* PrintSelected() const { return m_selected; }
    // Puts the members into the controls (done when the dialog is shown).
    void InitDialog();

private:
    int m_nPrintAll = 1;
    bool m_bPrintTopicText = true;
    bool m_bPrintTopicNotes = true;
    bool m_bSelectionAvailable = false;
    QRadioButton* m_all;
    QRadioButton* m_selected;
    QCheckBox* m_text;
    QCheckBox* m_notes;
};
