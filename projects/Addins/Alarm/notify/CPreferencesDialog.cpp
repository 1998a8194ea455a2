/*
 * Builds the Preferences dialog from a CAlarmConfig and lets the user edit copies of its eight
 * values, held in the dialog's public fields, which only Store writes back. The check boxes, the
 * hot-key list and the slider update their fields as they change. The four number boxes are read
 * only in accept, which keeps the dialog open until the counts pass its zero checks. Every control
 * is placed by hand in dialog units, which Units turns into pixels of the dialog's font.
 */
#include "Addins/Alarm/notify/CPreferencesDialog.h"

#include "Addins/Alarm/common/CAlarmConfig.h"
#include "Addins/Alarm/notify/NotifyTexts.h"
#include "platform/ui/Prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSlider>

namespace
{

// The entries of the hot-key list: "None", then Ctrl+Shift with each letter.
QStringList HotKeyNames()
{
    // Index 0 is "None" and index n is the nth letter, so the list's index is the Hot_key value
    // itself, from 0 to 26.
    QStringList names{QStringLiteral("None")};
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        names << QStringLiteral("Ctrl - Shift - ") + QChar(letter);
    return names;
}

// Text that is empty or does not fit an unsigned int reads as 0. The validator lets through up to
// ten digits, so 9999999999 also becomes 0 and then fails accept's check wherever zero is refused.
DWORD ReadNumber(const QLineEdit* edit)
{
    bool ok = false;
    const uint value = edit->text().toUInt(&ok);
    return ok ? DWORD(value) : 0;
}

} // namespace

// Stored values outside the controls' ranges are brought in: a hot key above 26 becomes 0 (None),
// and a transparency above 100 becomes 100, the slider's top.
CPreferencesDialog::CPreferencesDialog(const CAlarmConfig& config, QWidget* parent, bool hotKeys)
    : QDialog(parent), Before_Due_Date(config.Before_Due_Date), Count_Of_Days(config.Count_Of_Days),
      Refresh_Every_Minutes(config.Refresh_Every_Minutes), Show_Alarm_Sec(config.Show_Alarm_Sec),
      Auto_Alarm(config.Auto_Alarm), For_Individual(config.For_Individual),
      Hot_key(config.Hot_key > 26 ? 0 : config.Hot_key), Transparency(std::min<DWORD>(config.Transparency, 100))
{
    setWindowTitle(QStringLiteral("Preferences"));
    // The layout is laid out in dialog units of the dialog's font, as the rest of the desktop's
    // small dialogs are.
    const QFontMetrics metrics(font());
    // One horizontal unit is a quarter of the average letter width and one vertical unit an eighth
    // of the line height. With a 364-pixel alphabet that is 7 / 4 = 1.75 pixels, so the 158-unit
    // width becomes 277 pixels.
    m_unitX = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0 / 4.0;
    m_unitY = metrics.height() / 8.0;
    setFixedSize(Units(0, 0, 158, 230).size());

    auto label = [this](const char* text, int x, int y) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->move(Units(x, y, 0, 0).topLeft());
        l->adjustSize();
        return l;
    };
    auto group = [this](const char* text, int x, int y, int w, int h) {
        auto* g = new QGroupBox(QString::fromUtf8(text), this);
        g->setGeometry(Units(x, y, w, h));
        // Each group box goes below its siblings, so it frames the controls made before or after
        // it and never covers them.
        g->lower();
    };

    group("Date", 7, 7, 144, 51);
    label("Notify", 17, 21);
    m_edits[0] = NumberEdit(1000, 39, 19, Before_Due_Date);
    label("days in advance", 66, 21);
    label("Show during the next", 17, 41);
    m_edits[1] = NumberEdit(1001, 88, 40, Count_Of_Days);
    label("days", 115, 42);

    group("Alarm", 7, 59, 144, 56);
    m_auto = new QCheckBox(QStringLiteral("Auto alarm after"), this);
    m_auto->setObjectName(QStringLiteral("1004"));
    m_auto->move(Units(16, 70, 0, 0).topLeft());
    m_auto->adjustSize();
    m_auto->setChecked(Auto_Alarm != 0);
    m_edits[2] = NumberEdit(1002, 88, 69, Refresh_Every_Minutes);
    label("minutes", 113, 71);
    label("Show alarm window", 18, 88);
    m_edits[3] = NumberEdit(1003, 88, 86, Show_Alarm_Sec);
    label("seconds", 113, 88);
    m_individual = new QCheckBox(QStringLiteral("Enable for individual topics"), this);
    m_individual->setObjectName(QStringLiteral("1008"));
    m_individual->move(Units(16, 100, 0, 0).topLeft());
    m_individual->adjustSize();
    m_individual->setChecked(For_Individual != 0);
    // The minutes box is used only with auto alarm, so it follows the check box from the start and
    // on every toggle.
    m_edits[2]->setEnabled(m_auto->isChecked());
    connect(m_auto, &QCheckBox::toggled, this, [this](bool on) {
        Auto_Alarm = on ? 1 : 0;
        m_edits[2]->setEnabled(on);
    });

    group("Hot key", 7, 119, 144, 40);
    m_hotKey = new QComboBox(this);
    m_hotKey->setObjectName(QStringLiteral("1005"));
    m_hotKey->addItems(HotKeyNames());
    m_hotKey->setGeometry(Units(21, 134, 116, 12));
    m_hotKey->setCurrentIndex(int(Hot_key));
    // The signal passes -1 when there is no current item, and that is kept as 0.
    connect(m_hotKey, &QComboBox::currentIndexChanged, this, [this](int index) { Hot_key = DWORD(std::max(index, 0)); });
    // Without a hot key on this desktop, the list keeps its value but cannot be changed, and a
    // disabled note says why.
    if (!hotKeys) {
        m_hotKey->setEnabled(false);
        label("Not available on this desktop", 21, 148)->setEnabled(false);
    }

    group("Transparency", 7, 162, 144, 37);
    m_value = new QLabel(QString::number(Transparency), this);
    m_value->setObjectName(QStringLiteral("1007"));
    m_value->setGeometry(Units(76, 172, 20, 8));
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("1006"));
    m_slider->setRange(0, 100);
    m_slider->setTickPosition(QSlider::NoTicks);
    m_slider->setGeometry(Units(16, 182, 127, 12));
    m_slider->setValue(int(Transparency));
    // The number beside the slider follows it, and Transparency holds the same 0 to 100 value.
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        Transparency = DWORD(value);
        m_value->setText(QString::number(value));
    });

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setGeometry(Units(45, 209, 50, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CPreferencesDialog::accept);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setGeometry(Units(101, 209, 50, 14));
    connect(cancel, &QPushButton::clicked, this, &CPreferencesDialog::reject);
}

QRect CPreferencesDialog::Units(int x, int y, int width, int height) const
{
    return QRect(int(x * m_unitX + 0.5), int(y * m_unitY + 0.5), int(width * m_unitX + 0.5), int(height * m_unitY + 0.5));
}

QLineEdit* CPreferencesDialog::NumberEdit(int id, int x, int y, DWORD value)
{
    auto* edit = new QLineEdit(QString::number(value), this);
    edit->setObjectName(QString::number(id));
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), edit));
    edit->setGeometry(Units(x, y, 21, 12));
    return edit;
}

void CPreferencesDialog::accept()
{
    // All four boxes are read here, not as they are typed. Before_Due_Date may stay 0, and the
    // minutes must be above 0 only when auto alarm is on.
    Before_Due_Date = ReadNumber(m_edits[0]);
    Count_Of_Days = ReadNumber(m_edits[1]);
    Refresh_Every_Minutes = ReadNumber(m_edits[2]);
    Show_Alarm_Sec = ReadNumber(m_edits[3]);
    Auto_Alarm = m_auto->isChecked() ? 1 : 0;
    For_Individual = m_individual->isChecked() ? 1 : 0;
    if (Count_Of_Days == 0 || Show_Alarm_Sec == 0 || (Auto_Alarm && Refresh_Every_Minutes == 0)) {
        bn::ui::messageBoxes().show(this, QStringLiteral("All parameters except the before due date must be greater then zero"),
                                    NotifyTexts::Caption(), bn::ui::MessageIcon::Error, bn::ui::MessageButtons::Ok);
        // Returning without QDialog::accept leaves the dialog open with the values as typed, for
        // the user to correct.
        return;
    }
    QDialog::accept();
}

void CPreferencesDialog::Store(CAlarmConfig& config) const
{
    config.Before_Due_Date = Before_Due_Date;
    config.Count_Of_Days = Count_Of_Days;
    config.Refresh_Every_Minutes = Refresh_Every_Minutes;
    config.Show_Alarm_Sec = Show_Alarm_Sec;
    config.Auto_Alarm = Auto_Alarm;
    config.For_Individual = For_Individual;
    config.Hot_key = Hot_key;
    config.Transparency = Transparency;
}
