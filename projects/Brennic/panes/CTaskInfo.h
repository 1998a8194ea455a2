// The properties pane: the priority, start and due dates, percent complete, duration with its unit,
// resources and categories of the topic the dispatcher shows. Every user edit goes to the
// dispatcher (ITaskInfoEdits), which writes it into the selected topics; filling the pane from a
// topic reports nothing.
//
// Value mappings: priority item i is priority i; percent item 0 is none and item i is (i - 1) x 5
// percent, read back as index x 5 - 5 (none gives -5); the duration is shown cut to an integer
// toward zero; a date of 0 (none) shows today.
#pragma once
#include "Brennic/panes/ITaskInfoPane.h"

#include <QDateTime>
#include <QList>
#include <QPixmap>
#include <QWidget>

class ITaskInfoEdits;
class LanguageTranslator;
class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QToolButton;

class CTaskInfo : public QWidget, public ITaskInfoPane
{
  public:
    // Control ids, as object names "c<id>".
    enum : int {
        IdDuration = 1000,
        IdPercent = 1004,
        IdSpin = 1005,
        IdHours = 1006,
        IdDays = 1007,
        IdResources = 1008,
        IdCategories = 1009,
        IdStart = 1010,
        IdPriority = 1015,
        IdDue = 1017,
    };
    static constexpr int SpinMaximum = 1000000;

    // `edits` (not owned) receives the user's edits; `translator` may be null (keys stay).
    CTaskInfo(ITaskInfoEdits* edits, const LanguageTranslator* translator, QWidget* parent = nullptr);

    // Percent item for a stored percent and percent for an item.
    static int PercentItem(LONG percent);
    static LONG PercentOfItem(int item);
    // A DATE as the pickers show it (0 gives today at midnight) and back.
    static QDateTime DateTimeOf(DATE date);
    static DATE DateOf(const QDateTime& time);

    // ITaskInfoPane
    void SetStartDate(DATE date) override;
    void SetEndDate(DATE date) override;
    void SetDurationUnit(LONG unit) override;
    void SetDuration(double value) override;
    void SetPriority(LONG priority) override;
    void SetPercentComplete(LONG percent) override;
    void SetResources(std::u16string_view text) override;
    void SetCategories(std::u16string_view text) override;
    void EnableControls() override;
    void DisableControls() override;
    void SetPaneEnabled(bool enabled) override;
    void SelectInResources(LONG start, LONG length) override;
    void SelectInCategories(LONG start, LONG length) override;
    void ReportTypedValues() override;

    QComboBox* PriorityCombo() const { return m_priority; }
    QComboBox* PercentCombo() const { return m_percent; }
    QDateTimeEdit* StartPicker() const { return m_start; }
    QDateTimeEdit* DuePicker() const { return m_due; }
    QLineEdit* DurationEdit() const { return m_duration; }
    QRadioButton* HoursButton() const { return m_hours; }
    QRadioButton* DaysButton() const { return m_days; }
    QPlainTextEdit* ResourcesEdit() const { return m_resources; }
    QPlainTextEdit* CategoriesEdit() const { return m_categories; }
    QToolButton* SpinUp() const { return m_spinUp; }
    QToolButton* SpinDown() const { return m_spinDown; }
    int SpinPosition() const { return m_spinPosition; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void CreateControls(const LanguageTranslator* translator);
    void OnStartChanged();
    void OnDueChanged();
    void OnDurationText();
    void StepSpin(int delta);
    void SetSpinPosition(int position);
    QList<QWidget*> ValueControls() const;

    ITaskInfoEdits* m_edits;
    QWidget* m_form = nullptr; // holds the controls, inside the pane's scroll area
    QList<QPixmap> m_priorityImages;
    QList<QPixmap> m_percentImages;
    QComboBox* m_priority = nullptr;
    QComboBox* m_percent = nullptr;
    QRadioButton* m_hours = nullptr;
    QRadioButton* m_days = nullptr;
    QDateTimeEdit* m_due = nullptr;
    QDateTimeEdit* m_start = nullptr;
    QLineEdit* m_duration = nullptr;
    QPlainTextEdit* m_resources = nullptr;
    QPlainTextEdit* m_categories = nullptr;
    QToolButton* m_spinUp = nullptr;
    QToolButton* m_spinDown = nullptr;
    // The dates last shown or reported: a picker reports only a date the user made different.
    QDateTime m_shownStart;
    QDateTime m_shownDue;
    std::u16string m_lastResources;
    std::u16string m_lastCategories;
    // A text longer than its field shows is shown cut, read-only, and reported never.
    bool m_resourcesCut = false;
    bool m_categoriesCut = false;
    void ShowText(QPlainTextEdit* edit, std::u16string_view text, std::u16string& last, bool& cut);
    int m_spinPosition = 0;
    bool m_filling = false; // the dispatcher fills the pane: nothing is reported
};
