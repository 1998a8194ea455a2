#include "Brennic/panes/CAboutDialog.h"

#include "Brennic/panes/CMyHyperLink.h"
#include "Brennic/panes/PanesText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#ifndef BN_PRODUCT_VERSION_TEXT
#define BN_PRODUCT_VERSION_TEXT "4.1.218"
#endif

namespace
{

constexpr int kWebLinkId = 1050;
constexpr int kMailLinkId = 1051;

// One topic of the picture's little map.
void DrawTopic(QPainter& p, const QRectF& box, const QColor& fill, const QString& text, const QFont& font)
{
    p.setPen(QPen(fill.darker(140), 1.2));
    p.setBrush(fill);
    p.drawRoundedRect(box, 5, 5);
    p.setPen(Qt::white);
    p.setFont(font);
    p.drawText(box, Qt::AlignCenter, text);
}

} // namespace

QPixmap CAboutDialog::Banner()
{
    QPixmap banner(380, 120);
    banner.fill(Qt::white);
    QPainter p(&banner);
    p.setRenderHint(QPainter::Antialiasing);
    // A small map of topics on the left, joined as the tree joins them.
    const QColor blue(41, 98, 166), orange(224, 122, 37), green(74, 145, 74);
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(9);
    p.setPen(QPen(QColor(150, 150, 150), 1.5));
    p.drawLine(QPointF(62, 60), QPointF(96, 30));
    p.drawLine(QPointF(62, 60), QPointF(96, 60));
    p.drawLine(QPointF(62, 60), QPointF(96, 90));
    DrawTopic(p, QRectF(16, 48, 50, 24), blue, QStringLiteral("Map"), small);
    DrawTopic(p, QRectF(96, 20, 44, 20), orange, QStringLiteral("Plan"), small);
    DrawTopic(p, QRectF(96, 50, 44, 20), green, QStringLiteral("Do"), small);
    DrawTopic(p, QRectF(96, 80, 44, 20), orange, QStringLiteral("Check"), small);
    // The product's name.
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(30);
    title.setBold(true);
    p.setFont(title);
    p.setPen(blue);
    p.drawText(QRect(160, 28, 215, 40), Qt::AlignLeft | Qt::AlignVCenter, PaneText(u"sBrennicPro"));
    QFont subtitle(QStringLiteral("DejaVu Sans"));
    subtitle.setPixelSize(12);
    p.setFont(subtitle);
    p.setPen(QColor(90, 90, 90));
    p.drawText(QRect(162, 68, 215, 20), Qt::AlignLeft | Qt::AlignVCenter, PaneText(u"sAboutTagline"));
    p.setPen(QPen(QColor(220, 220, 220), 1));
    p.drawLine(0, 119, 380, 119);
    return banner;
}

CAboutDialog::CAboutDialog(QWidget* parent) : bn::ui::Dialog(parent)
{
    setObjectName(QStringLiteral("CAboutDialog"));
    setWindowTitle(QStringLiteral("diAbout"));
    // The dialog and its controls are drawn on white.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picture312"));
    m_version = new QLabel(this);
    m_web = new CMyHyperLink(this, kWebLinkId);
    m_web->setText(QString::fromStdU16String(kWebAddress));
    m_mail = new CMyHyperLink(this, kMailLinkId);
    m_mail->setText(QString::fromStdU16String(kMailAddress));
    auto* ok = new QPushButton(QStringLiteral("diOK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CAboutDialog::accept);
    picture->setPixmap(Banner());

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    auto* text = new QVBoxLayout;
    text->setContentsMargins(16, 4, 16, 0);
    text->setSpacing(6);
    text->addWidget(m_version);
    text->addWidget(m_web);
    text->addWidget(m_mail);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 11);
    layout->addWidget(picture);
    layout->addLayout(text);
    layout->addSpacing(10);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(11, 0, 11, 0);
    bottom->addLayout(buttons);
    layout->addLayout(bottom);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CAboutDialog::showEvent(QShowEvent* event)
{
    bn::ui::Dialog::showEvent(event); // translates the controls first
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
}

void CAboutDialog::OnInitDialog()
{
    // The web link shows its address and opens the language's address for it.
    m_web->SetTarget(PaneText(kWebAddress));
    const QString mail = PaneText(kMailAddress);
    m_mail->SetLinkText(mail);
    m_mail->SetTarget(QStringLiteral("mailto:") + mail);
    for (CMyHyperLink* link : {m_web, m_mail}) {
        link->SetLinkColor(bn::ui::rgb(255, 0, 0));
        link->SetHoverColor(bn::ui::rgb(0, 0, 255));
        link->SetVisitedColor(bn::ui::rgb(0, 13, 0));
    }
    m_version->setText(PaneText(u"sBNVersion") + QStringLiteral("  ") + QStringLiteral(BN_PRODUCT_VERSION_TEXT));
    update();
}

void RunAboutDialog(QWidget* parent)
{
    CAboutDialog dialog(parent);
    dialog.exec();
}
