#include "Brennic/app/CStartupDialog.h"

#include "Brennic/app/CommandIcons.h"
#include "Brennic/app/CommandIds.h"
#include "Brennic/core/Globals.h"
#include "Brennic/core/LanguageTranslator.h"
#include "platform/ui/MenuMnemonics.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace
{

constexpr int kWidth = 385, kHeight = 314;
// Where the lit pictures of items 1, 2 and 3 go, and their heights.
constexpr int kItemTop[] = {107, 154, 204};
constexpr int kItemHeight[] = {47, 51, 56};
// The line of the check box and its text at the bottom.
constexpr QRect kCheckLine(150, 281, 230, 28);

QString Tr(const char16_t* key)
{
    return QString::fromStdU16String(g_pTranslator ? g_pTranslator->TranslateString(key) : std::u16string(key));
}

void drawItem(QPainter& p, int item, bool lit)
{
    const QRect box(24, kItemTop[item - 1] + 2, kWidth - 48, kItemHeight[item - 1] - 6);
    if (lit) {
        QLinearGradient glow(box.topLeft(), box.bottomLeft());
        glow.setColorAt(0, QColor(255, 244, 204));
        glow.setColorAt(1, QColor(255, 214, 130));
        p.setBrush(glow);
        p.setPen(QColor(230, 160, 40));
        p.drawRoundedRect(box.adjusted(0, 0, -1, -1), 4, 4);
    }
    static const unsigned icons[] = {cmd::QuickStart, cmd::Manual, cmd::New};
    CommandIcon(icons[item - 1]).paint(&p, QRect(box.left() + 12, box.center().y() - 12, 24, 24));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(15);
    font.setBold(lit);
    p.setFont(font);
    p.setPen(QColor(30, 45, 80));
    p.drawText(box.adjusted(50, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic,
               CStartupDialog::ItemText(item));
}

// The access key of an item's text: the character after its marker, lower-cased; none without one.
QChar AccessKey(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&') continue;
        if (text[i + 1] != u'&') return text[i + 1].toLower();
        ++i;
    }
    return {};
}

} // namespace

QString CStartupDialog::ItemText(int item)
{
    static const char16_t* keys[] = {u"miQuickstart", u"miManual", u"sStartEmpty"};
    if (item < 1 || item > 3) return {};
    // Each item takes the first word start (else letter) that the items before it left free.
    QString used;
    QString marked;
    for (int i = 1; i <= item; ++i) {
        const QString text = bn::ui::withoutMnemonic(Tr(keys[i - 1]));
        qsizetype chosen = -1;
        for (int pass = 0; pass < 2 && chosen < 0; ++pass)
            for (qsizetype c = 0; c < text.size() && chosen < 0; ++c) {
                const bool wordStart = c == 0 || !text[c - 1].isLetterOrNumber();
                if (text[c].isLetterOrNumber() && !used.contains(text[c].toLower()) && (pass == 1 || wordStart))
                    chosen = c;
            }
        const auto escaped = [](QString part) { return part.replace(QStringLiteral("&"), QStringLiteral("&&")); };
        if (chosen < 0) {
            marked = escaped(text);
            continue;
        }
        used += text[chosen].toLower();
        marked = escaped(text.left(chosen)) + u'&' + escaped(text.mid(chosen));
    }
    return marked;
}

QPixmap CStartupDialog::ScreenPicture(int item)
{
    if (item >= 1 && item <= 3) {
        QPixmap lit(kWidth, kItemHeight[item - 1]);
        lit.fill(Qt::white);
        QPainter p(&lit);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(0, -kItemTop[item - 1]);
        drawItem(p, item, true);
        return lit;
    }
    QPixmap screen(kWidth, kHeight);
    screen.fill(Qt::white);
    QPainter p(&screen);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient band(0, 0, 0, 96);
    band.setColorAt(0, QColor(58, 123, 213));
    band.setColorAt(1, QColor(30, 70, 140));
    p.fillRect(QRect(0, 0, kWidth, 96), band);
    QFont title(QStringLiteral("Arial"));
    title.setPixelSize(30);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(24, 14, kWidth - 48, 44), Qt::AlignLeft | Qt::AlignVCenter, Tr(u"sBrennicPro"));
    QFont subtitle(QStringLiteral("Tahoma"));
    subtitle.setPixelSize(13);
    p.setFont(subtitle);
    p.setPen(QColor(220, 232, 250));
    p.drawText(QRect(24, 58, kWidth - 48, 24), Qt::AlignLeft | Qt::AlignVCenter, Tr(u"sStartWelcome"));
    for (int item = 1; item <= 3; ++item)
        drawItem(p, item, false);
    p.setPen(QColor(200, 200, 200));
    p.drawLine(0, 270, kWidth, 270);
    p.setFont(subtitle);
    p.setPen(QColor(80, 80, 80));
    p.drawText(QRect(24, 284, 325, 20), Qt::AlignRight | Qt::AlignVCenter, Tr(u"sDontShowStart"));
    return screen;
}

CStartupDialog::CStartupDialog(QWidget* parent) : bn::ui::Dialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(kWidth, kHeight);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent); // the pictures cover everything
    for (int i = 0; i < 4; ++i)
        m_pictures[i] = ScreenPicture(i);
    m_check = new QCheckBox(this);
    m_check->setObjectName(QStringLiteral("dontShowAgain"));
    m_check->setGeometry(356, 286, 18, 18);
    connect(m_check, &QCheckBox::toggled, this, [this] { update(); });
    setFocusPolicy(Qt::StrongFocus); // the items are the screen's own: it takes the keys for them
}

void CStartupDialog::showEvent(QShowEvent* event)
{
    bn::ui::Dialog::showEvent(event);
    setFocus(Qt::ActiveWindowFocusReason);
}

void CStartupDialog::Light(int item)
{
    if (m_check->hasFocus() || !hasFocus()) setFocus(Qt::TabFocusReason);
    if (item == m_nChoice) return;
    m_nChoice = item;
    update();
}

bool CStartupDialog::focusNextPrevChild(bool next)
{
    // The places Tab goes round: items 1, 2 and 3, then the check box (4).
    const int place = m_check->hasFocus() ? 4 : m_nChoice != 0 ? m_nChoice : next ? 4 : 1;
    const int to = next ? place % 4 + 1 : (place + 2) % 4 + 1;
    if (to == 4) {
        m_nChoice = 0;
        m_check->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        update();
    } else {
        Light(to);
    }
    return true;
}

int CStartupDialog::ItemAt(int x, int y)
{
    if (x <= 24 || x >= 386) return 0;
    if (y >= 106 && y <= 150) return 1;
    if (y >= 154 && y <= 200) return 2;
    if (y >= 204 && y <= 250) return 3;
    return 0;
}

void CStartupDialog::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(0, 0, m_pictures[0]);
    if (m_nChoice >= 1 && m_nChoice <= 3) p.drawPixmap(0, kItemTop[m_nChoice - 1], m_pictures[m_nChoice]);
    if (m_check->hasFocus()) {
        // The check box reached by Tab: its line framed, as a focused check box with its text is.
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = QRect(kCheckLine.left(), kCheckLine.top(), kCheckLine.width(), kCheckLine.height());
        focus.backgroundColor = Qt::white;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}

void CStartupDialog::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const int item = ItemAt(pos.x(), pos.y());
    if (item != m_nChoice) {
        m_nChoice = item;
        update();
    }
}

void CStartupDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_nChoice != 0) accept();
}

void CStartupDialog::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Enter confirms the screen, with whatever item is lit (none, when nothing is).
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        accept();
        return;
    }
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        Light(m_nChoice <= 1 ? (m_nChoice == 0 ? 3 : 1) : m_nChoice - 1);
        return;
    case Qt::Key_Down:
    case Qt::Key_Right:
        Light(m_nChoice >= 3 ? 3 : m_nChoice + 1);
        return;
    case Qt::Key_Home:
        Light(1);
        return;
    case Qt::Key_End:
        Light(3);
        return;
    case Qt::Key_Space:
        if (m_nChoice != 0 && !m_check->hasFocus()) {
            accept();
            return;
        }
        break;
    default:
        break;
    }
    // An item's access key takes it; Alt may be held or not.
    if (const QString text = event->text(); text.size() == 1 && !(event->modifiers() & Qt::ControlModifier)) {
        for (int item = 1; item <= 3; ++item) {
            if (AccessKey(ItemText(item)) != text[0].toLower()) continue;
            m_nChoice = item;
            accept();
            return;
        }
    }
    bn::ui::Dialog::keyPressEvent(event);
}

void CStartupDialog::accept()
{
    // OK takes the check box over; Esc (reject) leaves it untaken.
    m_bDontShowAgain = m_check->isChecked() ? 1 : 0;
    bn::ui::Dialog::accept();
}
