#include "Brennic/notes/CTextEditDialog.h"

#include "Brennic/core/Globals.h"
#include "Brennic/core/IScreenInfo.h"
#include "Brennic/core/LanguageTranslator.h"
#include "Brennic/notes/DrawGeometry.h"
#include "Brennic/notes/DrawPainting.h"
#include "platform/ui/FontDialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>

namespace {

QIcon Swatch(COLORREF colour)
{
    QPixmap pixmap(14, 14);
    pixmap.fill(ColorrefToQColor(colour));
    return QIcon(pixmap);
}

} // namespace

const QStringList& CTextEditDialog::SizeList()
{
    static const QStringList sizes = {"8", "9", "10", "11", "12", "14", "16", "20", "24", "21", "26", "32", "42", "64"};
    return sizes;
}

CTextEditDialog::CTextEditDialog(const TextBoxValues& values, QWidget* parent)
    : QDialog(parent), m_initial(values), m_colour(values.colour)
{
    setObjectName(QStringLiteral("348"));
    setWindowTitle(QStringLiteral("diTextEdit"));
    m_pFontLabel = new QLabel(QStringLiteral("diFont"), this);
    m_pFace = new QComboBox(this);
    m_pFace->setObjectName(QStringLiteral("187"));
    m_pFace->setEditable(true);
    m_pFace->setInsertPolicy(QComboBox::NoInsert);
    m_pSizeLabel = new QLabel(QStringLiteral("diSize"), this);
    m_pSize = new QComboBox(this);
    m_pSize->setObjectName(QStringLiteral("186"));
    m_pSize->setEditable(true);
    m_pSize->setInsertPolicy(QComboBox::NoInsert);
    m_pBold = new QCheckBox(QStringLiteral("diBold"), this);
    m_pBold->setObjectName(QStringLiteral("189"));
    m_pItalic = new QCheckBox(QStringLiteral("diItalic"), this);
    m_pItalic->setObjectName(QStringLiteral("190"));
    m_pUnderline = new QCheckBox(QStringLiteral("diUnderline"), this);
    m_pUnderline->setObjectName(QStringLiteral("1019"));
    m_pColour = new QPushButton(QStringLiteral("diForeground"), this);
    m_pColour->setObjectName(QStringLiteral("193"));
    m_pEdit = new QPlainTextEdit(this);
    m_pEdit->setObjectName(QStringLiteral("1064"));
    m_pOk = new QPushButton(QStringLiteral("OK"), this);
    m_pOk->setDefault(true);
    m_pCancel = new QPushButton(QStringLiteral("Cancel"), this);

    if (g_pTranslator) g_pTranslator->TranslateChildControls(this);

    m_pEdit->setPlainText(QString::fromStdU16String(values.text));
    m_pBold->setChecked(values.bold != 0);
    m_pItalic->setChecked(values.italic != 0);
    m_pUnderline->setChecked(values.underline != 0);
    m_pColour->setIcon(Swatch(m_colour));

    m_pFace->addItems(bn::ui::fontFaceNames());
    const QString face = QString::fromStdU16String(values.face);
    m_pFace->setCurrentIndex(m_pFace->findText(face, Qt::MatchExactly));
    m_pFace->setEditText(face);
    m_pSize->addItems(SizeList());
    const QString size = QString::number(values.size);
    m_pSize->setCurrentIndex(m_pSize->findText(size, Qt::MatchExactly));
    m_pSize->setEditText(size);

    connect(m_pOk, &QPushButton::clicked, this, [this] {
        UpdatePreview();
        accept();
    });
    connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pColour, &QPushButton::clicked, this, &CTextEditDialog::ChooseColour);
    // The preview follows the font choices as they are made.
    connect(m_pFace, &QComboBox::currentTextChanged, this, &CTextEditDialog::UpdatePreview);
    connect(m_pSize, &QComboBox::currentTextChanged, this, &CTextEditDialog::UpdatePreview);
    for (QCheckBox* box : {m_pBold, m_pItalic, m_pUnderline})
        connect(box, &QCheckBox::toggled, this, &CTextEditDialog::UpdatePreview);

    setMinimumSize(MinWidth, MinHeight);
    resize(440, 260);
    UpdatePreview();
}

bool CTextEditDialog::Run(QWidget* parent, TextBoxValues& values)
{
    CTextEditDialog dialog(values, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    values = dialog.ReadControls();
    return true;
}

TextBoxValues CTextEditDialog::ReadControls() const
{
    TextBoxValues values;
    values.text = m_pEdit->toPlainText().toStdU16String();
    values.face = m_pFace->currentText().toStdU16String();
    bool ok = false;
    const int size = m_pSize->currentText().trimmed().toInt(&ok, 10);
    values.size = ok && size > 0 ? size : m_initial.size;
    values.colour = m_colour;
    values.bold = m_pBold->isChecked() ? 1 : 0;
    values.italic = m_pItalic->isChecked() ? 1 : 0;
    values.underline = m_pUnderline->isChecked() ? 1 : 0;
    return values;
}

void CTextEditDialog::SetColour(COLORREF colour)
{
    m_colour = colour;
    m_pColour->setIcon(Swatch(colour));
    UpdatePreview();
}

void CTextEditDialog::ChooseColour()
{
    const QColor chosen = QColorDialog::getColor(ColorrefToQColor(m_colour), this);
    if (chosen.isValid()) SetColour(COLORREF(chosen.red() | chosen.green() << 8 | chosen.blue() << 16));
}

void CTextEditDialog::UpdatePreview()
{
    const TextBoxValues values = ReadControls();
    QFont font(QString::fromStdU16String(values.face));
    const LONG pixels = DrawMulDiv(values.size, ModelHook<IScreenInfo>::Get().LogPixelsY(), 72);
    font.setPixelSize(std::clamp<LONG>(pixels, 1, 400));
    font.setBold(values.bold != 0);
    font.setItalic(values.italic != 0);
    font.setUnderline(values.underline != 0);
    m_pEdit->setFont(font);
    QPalette palette = m_pEdit->palette();
    palette.setColor(QPalette::Text, ColorrefToQColor(values.colour));
    m_pEdit->setPalette(palette);
}

void CTextEditDialog::showEvent(QShowEvent* event)
{
    UpdatePreview();
    QDialog::showEvent(event);
}

void CTextEditDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const int cx = width(), cy = height();
    // The controls sit in a band above the text; the text fills the rest with a 7-pixel margin.
    m_pFontLabel->setGeometry(7, 9, 40, 22);
    m_pFace->setGeometry(50, 7, std::max(120, cx - 236), 24);
    m_pSizeLabel->setGeometry(cx - 180, 9, 36, 22);
    m_pSize->setGeometry(cx - 142, 7, 60, 24);
    m_pOk->setGeometry(cx - 75, 7, 68, 26);
    m_pCancel->setGeometry(cx - 75, 37, 68, 26);
    m_pBold->setGeometry(7, 38, 90, 22);
    m_pItalic->setGeometry(100, 38, 90, 22);
    m_pUnderline->setGeometry(193, 38, 100, 22);
    m_pColour->setGeometry(7, 66, 150, 26);
    m_pEdit->setGeometry(7, 97, cx - 14, cy - 104);
}
