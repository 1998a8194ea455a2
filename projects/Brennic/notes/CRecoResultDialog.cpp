#include "Brennic/notes/CRecoResultDialog.h"

#include "Brennic/notes/NotesText.h"
#include "platform/ink/Isf.h"
#include "platform/ink/Renderer.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

constexpr int TopMargin = 10;

} // namespace

CRecoResultDialog::CRecoResultDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RecoResultDialog"));
    setWindowTitle(QStringLiteral("Recognition results"));
    // 401 x 204 dialog units.
    resize(602, 332);
    auto* layout = new QVBoxLayout(this);
    m_pGroup = new QGroupBox(NotesText("diInkData"), this);
    m_pGroup->setObjectName(QStringLiteral("1018"));
    m_pPicture = new QLabel(m_pGroup);
    m_pPicture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(m_pGroup, 3);
    m_pEdit = new QPlainTextEdit(this);
    m_pEdit->setObjectName(QStringLiteral("1017"));
    layout->addWidget(m_pEdit, 2);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(NotesText("diOK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton(NotesText("diCancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CRecoResultDialog::SetInkData(const QString& inkData)
{
    m_inkData = inkData;
}

void CRecoResultDialog::SetText(const std::u16string& text)
{
    m_pEdit->setPlainText(QString::fromStdU16String(text));
}

std::u16string CRecoResultDialog::GetText() const
{
    return m_pEdit->toPlainText().toStdU16String();
}

QRect CRecoResultDialog::PictureRect(const QRect& area, const QSize& inkSize)
{
    if (inkSize.width() <= 0 || inkSize.height() <= 0 || area.height() <= TopMargin) return {};
    const double f =
        std::min({double(area.width()) / inkSize.width(), double(area.height() - TopMargin) / inkSize.height(), 1.0});
    const int w = int(inkSize.width() * f), h = int(inkSize.height() * f);
    return QRect(area.left() + (area.width() - w) / 2, area.top() + TopMargin + (area.height() - TopMargin - h) / 2, w,
                 h);
}

QRect CRecoResultDialog::PictureRectInGroup() const
{
    return m_pPicture->geometry();
}

void CRecoResultDialog::BuildPicture()
{
    QString text = m_inkData;
    if (text.startsWith(QStringLiteral("base64:"))) text = text.mid(7);
    const auto ink = bn::ink::decodeIsfBase64(text);
    m_picture = QImage();
    if (!ink || ink->empty()) {
        m_pPicture->clear();
        return;
    }
    QRect box = bn::ink::inkToPixels(ink->boundingBox());
    box.setLeft(std::max(box.left(), 0));
    box.setTop(std::max(box.top(), 0));
    if (box.isEmpty()) return;
    m_picture = QImage(box.size(), QImage::Format_RGB32);
    m_picture.fill(palette().color(QPalette::Button));
    QPainter painter(&m_picture);
    bn::ink::drawInk(painter, *ink, bn::ink::inkToPixelTransform(box.topLeft()));
    painter.end();

    const QRect area = m_pGroup->contentsRect();
    const QRect place = PictureRect(area, box.size());
    if (place.isEmpty()) return;
    m_pPicture->setGeometry(place);
    m_pPicture->setPixmap(
        QPixmap::fromImage(m_picture.scaled(place.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

void CRecoResultDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    BuildPicture();
}

void CRecoResultDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (isVisible()) BuildPicture();
}
