/*
 * Builds a properties form of fixed-position controls inside a scroll area and connects each
 * control to ITaskInfoEdits. The Set* methods fill controls while m_filling is raised, so the
 * handlers report nothing during a fill. The dates keep a last-shown copy, so a picker reports
 * only a date the user changed. Resources and categories are reported in full on focus-out or in
 * ReportTypedValues, and only when they differ from the text last reported. A text too long to
 * show is displayed cut, read-only, and never reported.
 */
#include "Brennic/panes/CTaskInfo.h"

#include "Brennic/core/LanguageTranslator.h"
#include "Brennic/core/ProgramGlobals.h"
#include "Brennic/panes/ITaskInfoEdits.h"
#include "Brennic/panes/PaneImages.h"
#include "common/ShownText.h"
#include "common/TextToDouble.h"
#include "platform/com/Date.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include <cmath>

namespace
{

// Dialog units of the pane's 8-point font in pixels.
QRect Dlu(int x, int y, int width, int height)
{
    // Example: Dlu(55, 6, 68, 14) gives x 82, y 9, width 102, height 22, since integer division
    // drops the remainders (78 / 8 = 9).
    return QRect(x * 3 / 2, y * 13 / 8, width * 3 / 2, height * 13 / 8);
}

QString FromU16(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

// The width the picker needs to show every date of this year in its format, in its font, with the
// calendar button: measured as the picker measures its own size hint.
int DatePickerWidth(const QDateTimeEdit* picker)
{
    const QFontMetrics metrics(picker->font());
    const QString format = picker->displayFormat();
    int text = 0;
    const int year = QDate::currentDate().year();
    for (QDate day(year, 1, 1); day.year() == year; day = day.addDays(1))
        text = std::max(text, metrics.horizontalAdvance(picker->locale().toString(day, format) + u' '));
    const QSize content(text + 2, picker->sizeHint().height()); // 2: the cursor
    QStyleOptionComboBox option;
    option.initFrom(picker);
    option.editable = true;
    // The style adds the frame and the popup button to the measured text, as it would for an
    // editable combo box.
    return picker->style()->sizeFromContents(QStyle::CT_ComboBox, &option, content, picker).width();
}

std::u16string ToU16(const QString& text)
{
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
}

} // namespace

CTaskInfo::CTaskInfo(ITaskInfoEdits* edits, const LanguageTranslator* translator, QWidget* parent)
    : QWidget(parent), m_edits(edits), m_priorityImages(PaneImages::PriorityImages()),
      m_percentImages(PaneImages::PercentImages())
{
    setObjectName(QStringLiteral("TaskInfo"));
    // The controls keep their places; a pane shorter or narrower than they need scrolls, so the
    // pane never makes the main window larger than the user wants it.
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    m_form = new QWidget;
    // 134 by 222 dialog units is 201 by 360 pixels; below that the scroll area shows scroll bars
    // instead of squeezing the controls.
    m_form->setMinimumSize(Dlu(0, 0, 134, 222).size());
    scroll->setWidget(m_form);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    CreateControls(translator);
}

void CTaskInfo::CreateControls(const LanguageTranslator* translator)
{
    const struct {
        const char* key;
        QRect at;
    } labels[] = {{"diPriority", Dlu(7, 9, 46, 8)},     {"diStartDate", Dlu(7, 26, 46, 8)},
                  {"diDueDate", Dlu(7, 43, 46, 8)},     {"diComplete", Dlu(7, 61, 46, 8)},
                  {"diDuration", Dlu(7, 79, 46, 8)},    {"diResources", Dlu(8, 116, 100, 8)},
                  {"diCategories", Dlu(7, 167, 100, 8)}};
    for (const auto& l : labels) {
        auto* label = new QLabel(QString::fromLatin1(l.key), m_form);
        // Each label is widened by 2 pixels above and below, so its 8-unit height (13 pixels)
        // becomes 17.
        label->setGeometry(l.at.adjusted(0, -2, 0, 2));
    }
    auto name = [](QWidget* w, int id) { w->setObjectName(QStringLiteral("c%1").arg(id)); };

    m_priority = new QComboBox(m_form);
    name(m_priority, IdPriority);
    m_priority->setGeometry(Dlu(55, 6, 68, 14));
    m_priority->setIconSize(QSize(16, 16));
    // The item index is the priority itself: SetPriority selects by index and the activated
    // handler reports the index. Item 0 has no icon, and item i uses image i.
    for (size_t i = 0; i < g_priorityKeys.size(); ++i) {
        const std::u16string key(g_priorityKeys[i]);
        // Without a translator the key itself is shown.
        const QString text = FromU16(translator ? translator->TranslateString(key) : key);
        if (i == 0)
            m_priority->addItem(text);
        else
            m_priority->addItem(QIcon(m_priorityImages[qsizetype(i)]), text);
    }

    m_start = new QDateTimeEdit(m_form);
    name(m_start, IdStart);
    m_start->setGeometry(Dlu(55, 23, 68, 14));
    m_due = new QDateTimeEdit(m_form);
    name(m_due, IdDue);
    m_due->setGeometry(Dlu(55, 40, 68, 14));
    for (QDateTimeEdit* picker : {m_start, m_due}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
        picker->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // DateTimeOf(0) gives today at midnight.
        picker->setDateTime(DateTimeOf(0));
        // A typed date is reported when it is complete (Enter, leaving the box), not digit by
        // digit: "2" on the way to "20" is no date the user chose.
        picker->setKeyboardTracking(false);
    }
    // The baseline is taken before the signals are connected, so the first user change compares
    // against the date the picker started with.
    m_shownStart = m_start->dateTime();
    m_shownDue = m_due->dateTime();

    m_percent = new QComboBox(m_form);
    name(m_percent, IdPercent);
    m_percent->setGeometry(Dlu(55, 58, 68, 14));
    m_percent->setIconSize(QSize(16, 16));
    // Item 0 has no icon; item i uses image i - 1.
    for (size_t i = 0; i < g_percentTexts.size(); ++i) {
        const QString text = FromU16(g_percentTexts[i]);
        if (i == 0)
            m_percent->addItem(text);
        else
            m_percent->addItem(QIcon(m_percentImages[qsizetype(i - 1)]), text);
    }

    m_duration = new QLineEdit(m_form);
    name(m_duration, IdDuration);
    m_duration->setGeometry(Dlu(55, 76, 56, 14));
    // Only digits are accepted, and the empty text too.
    m_duration->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_duration));
    m_duration->setText(QStringLiteral("0"));
    const QRect spin = Dlu(111, 76, 11, 14);
    m_spinUp = new QToolButton(m_form);
    m_spinUp->setObjectName(QStringLiteral("c%1up").arg(IdSpin));
    m_spinUp->setArrowType(Qt::UpArrow);
    // The 22-pixel spin area is split into an 11-pixel up half and an 11-pixel down half; with an
    // odd height the lower half gets the extra pixel.
    m_spinUp->setGeometry(spin.x(), spin.y(), spin.width(), spin.height() / 2);
    m_spinDown = new QToolButton(m_form);
    m_spinDown->setObjectName(QStringLiteral("c%1down").arg(IdSpin));
    m_spinDown->setArrowType(Qt::DownArrow);
    m_spinDown->setGeometry(spin.x(), spin.y() + spin.height() / 2, spin.width(), spin.height() - spin.height() / 2);
    for (QToolButton* b : {m_spinUp, m_spinDown}) {
        // Holding a button steps repeatedly. NoFocus keeps the focus, and so any pending typed
        // value, in the other controls.
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
    }

    m_days = new QRadioButton(QStringLiteral("diDays"), m_form);
    name(m_days, IdDays);
    m_days->setGeometry(Dlu(55, 94, 70, 10));
    m_hours = new QRadioButton(QStringLiteral("diHours"), m_form);
    name(m_hours, IdHours);
    m_hours->setGeometry(Dlu(55, 105, 70, 10));
    // Hours is checked at start; unit 0 is hours and unit 1 is days.
    m_hours->setChecked(true);

    m_resources = new QPlainTextEdit(m_form);
    name(m_resources, IdResources);
    m_resources->setGeometry(Dlu(7, 126, 120, 36));
    m_categories = new QPlainTextEdit(m_form);
    name(m_categories, IdCategories);
    m_categories->setGeometry(Dlu(7, 178, 120, 38));
    for (QPlainTextEdit* edit : {m_resources, m_categories}) {
        // Tab moves focus out instead of inserting a tab, and the filter reports the text when
        // focus leaves.
        edit->setTabChangesFocus(true);
        edit->installEventFilter(this);
    }

    // The value column is as wide as the widest date needs; the boxes below end where it ends.
    const int column = std::max(m_start->width(), DatePickerWidth(m_start));
    for (QWidget* control : std::initializer_list<QWidget*>{m_priority, m_start, m_due, m_percent})
        control->resize(column, control->height());
    // right() is x + width - 1, so the + 1 below makes each text box end exactly on that column.
    const int right = std::max(m_resources->geometry().right(), m_start->geometry().right());
    for (QPlainTextEdit* edit : {m_resources, m_categories})
        edit->resize(right - edit->x() + 1, edit->height());
    // A 7-unit (10-pixel) margin is kept to the right of the widest control.
    m_form->setMinimumWidth(std::max(m_form->minimumWidth(), right + Dlu(0, 0, 7, 0).width()));

    if (translator) translator->TranslateChildControls(m_form);

    // Connected only after the initial values are set, so building the pane reports nothing.
    connect(m_start, &QDateTimeEdit::dateTimeChanged, this, [this] { OnStartChanged(); });
    connect(m_due, &QDateTimeEdit::dateTimeChanged, this, [this] { OnDueChanged(); });
    connect(m_duration, &QLineEdit::textChanged, this, [this] { OnDurationText(); });
    connect(m_spinUp, &QToolButton::clicked, this, [this] { StepSpin(1); });
    connect(m_spinDown, &QToolButton::clicked, this, [this] { StepSpin(-1); });
    connect(m_hours, &QRadioButton::clicked, this, [this] {
        if (!m_filling && m_edits) m_edits->ChangeDurationUnit(0);
    });
    connect(m_days, &QRadioButton::clicked, this, [this] {
        if (!m_filling && m_edits) m_edits->ChangeDurationUnit(1);
    });
    // activated fires only on user choice; setCurrentIndex in the Set* methods does not trigger
    // it.
    connect(m_priority, &QComboBox::activated, this, [this](int index) {
        if (!m_filling && m_edits) m_edits->ChangePriority(index);
    });
    connect(m_percent, &QComboBox::activated, this, [this](int index) {
        if (!m_filling && m_edits) m_edits->ChangePercentComplete(PercentOfItem(index));
    });
    // Typing reports only that the text changed; the text itself goes out on focus-out or in
    // ReportTypedValues.
    connect(m_resources, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_filling && m_edits) m_edits->ResourcesTyped();
    });
    connect(m_categories, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_filling && m_edits) m_edits->CategoriesTyped();
    });
}

// Examples: -1 gives 0 (none), 0 gives 1, 7 gives 2, 100 gives 21, and 200 is capped at 21.
int CTaskInfo::PercentItem(LONG percent)
{
    if (percent < 0) return 0;
    return std::min<int>(int(percent / 5) + 1, 21);
}

// Item 0 gives -5, item 1 gives 0, and item 21 gives 100.
LONG CTaskInfo::PercentOfItem(int item)
{
    return LONG(item) * 5 - 5;
}

QDateTime CTaskInfo::DateTimeOf(DATE date)
{
    // A date of 0 or one that cannot be split into parts shows today at midnight.
    if (date != 0) {
        if (const auto parts = bn::com::dateToParts(date))
            return QDateTime(QDate(parts->year, parts->month, parts->day),
                             QTime(parts->hour, parts->minute, parts->second, parts->millisecond));
    }
    return QDateTime(QDate::currentDate(), QTime(0, 0));
}

DATE CTaskInfo::DateOf(const QDateTime& time)
{
    bn::com::DateParts parts;
    parts.year = time.date().year();
    parts.month = time.date().month();
    parts.day = time.date().day();
    parts.hour = time.time().hour();
    parts.minute = time.time().minute();
    parts.second = time.time().second();
    parts.millisecond = time.time().msec();
    // A date that cannot be converted is reported as 0.
    return bn::com::dateFromParts(parts).value_or(0);
}

// Each picker reports its own date only. The other date follows in the model where its rule says
// so (a due date before the start moves a start that is set), and the dispatcher then shows both
// as the model holds them: a picker never shows a date the topic does not have.
void CTaskInfo::OnStartChanged()
{
    if (m_filling) return;
    const QDateTime start = m_start->dateTime();
    // An emission with the date already shown or reported is ignored, so no duplicate edit is
    // sent.
    if (start == m_shownStart) return;
    m_shownStart = start;
    if (m_edits) m_edits->ChangeTaskStartDate(DateOf(start));
}

void CTaskInfo::OnDueChanged()
{
    if (m_filling) return;
    const QDateTime due = m_due->dateTime();
    if (due == m_shownDue) return;
    m_shownDue = due;
    if (m_edits) m_edits->ChangeTaskEndDate(DateOf(due));
}

void CTaskInfo::OnDurationText()
{
    if (m_filling) return;
    // Whatever the conversion makes of the text is passed on: an empty text gives 0.
    double value = 0;
    const QString text = m_duration->text();
    TextToDouble(reinterpret_cast<const OLECHAR*>(text.utf16()), &value);
    if (m_edits) m_edits->ChangeDuration(value);
}

void CTaskInfo::SetSpinPosition(int position)
{
    // Setting the text fires textChanged, so a spin step is reported through OnDurationText unless
    // the pane is being filled.
    m_spinPosition = std::clamp(position, 0, SpinMaximum);
    m_duration->setText(QString::number(m_spinPosition));
}

void CTaskInfo::StepSpin(int delta)
{
    // The edit's text is what the spin steps from.
    double value = 0;
    const QString text = m_duration->text();
    TextToDouble(reinterpret_cast<const OLECHAR*>(text.utf16()), &value);
    // Examples: text "7" stepped down gives 6; "0" stepped down gives -1, clamped back to 0;
    // "1000000" stepped up stays 1000000.
    SetSpinPosition(int(std::clamp<double>(std::trunc(value), 0, SpinMaximum)) + delta);
}

bool CTaskInfo::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving a field reports its whole text. A cut field is skipped, because its text is only a
    // shown part.
    if (event->type() == QEvent::FocusOut && m_edits && !m_filling) {
        if (watched == m_resources && !m_resourcesCut) {
            m_lastResources = ToU16(m_resources->toPlainText());
            m_edits->ChangeResources(m_lastResources);
        } else if (watched == m_categories && !m_categoriesCut) {
            m_lastCategories = ToU16(m_categories->toPlainText());
            m_edits->ChangeCategories(m_lastCategories);
        }
    }
    // The event is not consumed and goes on to the edit.
    return QWidget::eventFilter(watched, event);
}

void CTaskInfo::ReportTypedValues()
{
    if (m_filling || !m_edits) return;
    // With keyboard tracking off, a half-typed date in the focused picker would otherwise not be
    // committed; interpretText makes it emit before the checks below.
    for (QDateTimeEdit* picker : {m_start, m_due})
        if (picker->hasFocus()) picker->interpretText();
    // Each call reports only if its picker differs from the last date shown, so an unchanged pane
    // sends nothing.
    OnStartChanged();
    OnDueChanged();
    // A text equal to the last reported one is not sent again.
    if (const std::u16string text = ToU16(m_resources->toPlainText()); !m_resourcesCut && text != m_lastResources) {
        m_lastResources = text;
        m_edits->ChangeResources(text);
    }
    if (const std::u16string text = ToU16(m_categories->toPlainText()); !m_categoriesCut && text != m_lastCategories) {
        m_lastCategories = text;
        m_edits->ChangeCategories(text);
    }
}

void CTaskInfo::contextMenuEvent(QContextMenuEvent* event)
{
    // Accepting the event keeps it from reaching a parent's menu.
    event->accept(); // the pane has no menu of its own
}

void CTaskInfo::SetStartDate(DATE date)
{
    // The rollback restores the previous value, so nested fills stay silent to the end.
    const QScopedValueRollback filling(m_filling, true);
    // The shown date is updated before the picker, so the signal the picker emits matches it and
    // nothing is reported.
    m_shownStart = DateTimeOf(date);
    m_start->setDateTime(m_shownStart);
}

void CTaskInfo::SetEndDate(DATE date)
{
    const QScopedValueRollback filling(m_filling, true);
    m_shownDue = DateTimeOf(date);
    m_due->setDateTime(m_shownDue);
}

void CTaskInfo::SetDurationUnit(LONG unit)
{
    // Units other than 0 and 1 leave the buttons as they are.
    if (unit != 0 && unit != 1) return;
    const QScopedValueRollback filling(m_filling, true);
    (unit == 0 ? m_hours : m_days)->setChecked(true);
}

void CTaskInfo::SetDuration(double value)
{
    const QScopedValueRollback filling(m_filling, true);
    // Examples: 2.9 shows 2, -3 shows 0, 5e9 shows 1000000, and NaN or infinity shows 0.
    SetSpinPosition(std::isfinite(value) ? int(std::clamp<double>(std::trunc(value), 0, SpinMaximum)) : 0);
}

void CTaskInfo::SetPriority(LONG priority)
{
    const QScopedValueRollback filling(m_filling, true);
    // A priority outside the items shows item 0.
    m_priority->setCurrentIndex(priority >= 0 && priority < m_priority->count() ? int(priority) : 0);
}

void CTaskInfo::SetPercentComplete(LONG percent)
{
    const QScopedValueRollback filling(m_filling, true);
    m_percent->setCurrentIndex(PercentItem(percent));
}

void CTaskInfo::ShowText(QPlainTextEdit* edit, std::u16string_view text, std::u16string& last, bool& cut)
{
    // Laying out megabytes takes gigabytes: a longer text shows its first part, and the topic keeps it.
    const QScopedValueRollback filling(m_filling, true);
    // When cut, the last reported text is emptied; the cut flag keeps the field from being
    // reported anyway.
    cut = CutWhenShown(text);
    last = cut ? std::u16string() : std::u16string(text);
    const std::u16string_view shown = ShownPart(text);
    // U+2026 (an ellipsis) marks a cut text, and the tooltip gives the full length in the locale's
    // number format.
    edit->setPlainText(QString::fromUtf16(shown.data(), qsizetype(shown.size())) +
                       (cut ? QString(QChar(0x2026)) : QString()));
    edit->setReadOnly(cut);
    edit->setToolTip(cut ? QStringLiteral("Too long to edit here: %1 characters.").arg(QLocale().toString(qlonglong(text.size())))
                         : QString());
}

void CTaskInfo::SetResources(std::u16string_view text)
{
    ShowText(m_resources, text, m_lastResources, m_resourcesCut);
}

void CTaskInfo::SetCategories(std::u16string_view text)
{
    ShowText(m_categories, text, m_lastCategories, m_categoriesCut);
}

QList<QWidget*> CTaskInfo::ValueControls() const
{
    // The labels are not in this list, so enabling or disabling the controls leaves them as they
    // are.
    return {m_priority, m_percent,   m_hours,      m_days,   m_due,     m_start,
            m_duration, m_resources, m_categories, m_spinUp, m_spinDown};
}

void CTaskInfo::EnableControls()
{
    for (QWidget* w : ValueControls())
        w->setEnabled(true);
}

void CTaskInfo::DisableControls()
{
    for (QWidget* w : ValueControls())
        w->setEnabled(false);
}

void CTaskInfo::SetPaneEnabled(bool enabled)
{
    // Enables or disables the whole pane, labels included, independently of each control's own
    // enabled state.
    setEnabled(enabled);
}

namespace
{
void SelectRange(QPlainTextEdit* edit, LONG start, LONG length)
{
    // The focus goes to the field first, so the selection is visible.
    edit->setFocus();
    QTextCursor cursor = edit->textCursor();
    // characterCount includes the closing paragraph separator, so "abc" gives 4 and end 3; start 2
    // with length 10 then selects from 2 to 3.
    const int end = int(edit->document()->characterCount()) - 1;
    cursor.setPosition(std::clamp<int>(int(start), 0, end));
    cursor.setPosition(std::clamp<int>(int(start + length), 0, end), QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
    edit->ensureCursorVisible();
}
} // namespace

void CTaskInfo::SelectInResources(LONG start, LONG length)
{
    SelectRange(m_resources, start, length);
}

void CTaskInfo::SelectInCategories(LONG start, LONG length)
{
    SelectRange(m_categories, start, length);
}
