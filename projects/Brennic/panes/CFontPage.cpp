/*
 * Edits the font settings of each level (face, size, colours, bold, italic, default topic name,
 * transparency) held in g_pParams->FontLevels. OnInitDialog copies the levels into m_levels and
 * fills the lists. Choosing a row in the level list calls ShowLevel, which puts that level into
 * the controls. Each user edit writes straight into the selected entry of m_levels and redraws the
 * sample. Nothing reaches g_pParams until OnOK copies m_levels back and saves, which
 * RunFontPageDialog does only after OK.
 */
#include "Brennic/panes/CFontPage.h"

#include "Brennic/core/CParams.h"
#include "Brennic/core/Globals.h"
#include "Brennic/panes/DialogParts.h"
#include "Brennic/panes/PanesText.h"
#include "common/ParseInteger.h"
#include "platform/ui/ColorButton.h"
#include "platform/ui/Dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QVBoxLayout>

namespace
{

const char16_t* const kLevelKeys[CFontPage::kLevelCount] = {u"diLevel1", u"diLevel2", u"diLevel3", u"diDefault",
                                                            u"diNoteDefault"};

// A colour button with its label key as text beside the icon and no glyph.
bn::ui::ColorButton* MakeColorButton(const char* key, QWidget* parent)
{
    auto* button = new bn::ui::ColorButton(parent);
    button->setText(QString::fromLatin1(key));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(false);
    button->setGlyph(bn::ui::ColorButton::Glyph::None);
    button->setMinimumWidth(110);
    return button;
}

// What MulDiv gives: the product divided, rounded half away from zero.
int MulDiv(int number, int numerator, int denominator)
{
    // The product is taken in 64 bits, so number * numerator cannot overflow int before the
    // division.
    const long long product = static_cast<long long>(number) * numerator;
    const long long half = denominator / 2;
    // Half the denominator is added (or subtracted for a negative product) before the truncating
    // division; for example 10 * 96 = 960, and (960 + 36) / 72 = 13, where 13.33 rounds to 13.
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

} // namespace

int SliderPositionForAlpha(int alpha)
{
    // The slider runs the opposite way to alpha: alpha 255 is position 0, and alpha 0 is position
    // 255.
    return 255 - alpha;
}

int TransparencyPercent(int position)
{
    // Integer percent of the 0..255 range, truncated: 128 gives 12800 / 255 = 50, and 255 gives
    // 100.
    return position * 100 / 255;
}

QStringList CFontPage::SizeList()
{
    // Sizes in points, as text; ShowLevel finds a level's size here by exact text, so a size not
    // in the list leaves the box with no current item.
    return {"8", "9", "10", "11", "12", "14", "16", "20", "24", "21", "26"};
}

CFontPage::CFontPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CFontPage"));
    setWindowTitle(QStringLiteral("diFonts"));
    auto* item = new QLabel(QStringLiteral("diItem"), this);
    m_levelList = new QListWidget(this);
    m_levelList->setFixedWidth(150);
    item->setBuddy(m_levelList);
    auto* fontLabel = new QLabel(QStringLiteral("diFont"), this);
    m_faces = new QComboBox(this);
    m_faces->setInsertPolicy(QComboBox::InsertAlphabetically);
    m_faces->setMinimumContentsLength(20);
    m_faces->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    fontLabel->setBuddy(m_faces);
    auto* sizeLabel = new QLabel(QStringLiteral("diSize"), this);
    m_sizes = new QComboBox(this);
    m_sizes->setMinimumContentsLength(3);
    sizeLabel->setBuddy(m_sizes);
    auto* colours = new QLabel(QStringLiteral("diColors"), this);
    m_background = MakeColorButton("diBackground", this);
    m_foreground = MakeColorButton("diForeground", this);
    m_italic = new QCheckBox(QStringLiteral("diItalic"), this);
    m_bold = new QCheckBox(QStringLiteral("diBold"), this);
    auto* nameLabel = new QLabel(QStringLiteral("diDefaultTopicName"), this);
    m_name = new QLineEdit(this);
    nameLabel->setBuddy(m_name);
    auto* transparent = new QLabel(QStringLiteral("diTransparent"), this);
    m_slider = new QSlider(Qt::Horizontal, this);
    // The slider covers the whole alpha range, one step per alpha value.
    m_slider->setRange(0, 255);
    transparent->setBuddy(m_slider);
    // The width fits "100 %", so the label does not change size as the percent changes.
    m_percent = new QLabel(QStringLiteral("100"), this);
    m_percent->setMinimumWidth(m_percent->fontMetrics().horizontalAdvance(QStringLiteral("100 %")));
    m_percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_sample = new QLabel(QStringLiteral("diSampleText"), this);
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setFrameShape(QFrame::StyledPanel);
    // Auto fill makes the palette's Window colour, set in UpdateSample, paint the sample's
    // background.
    m_sample->setAutoFillBackground(true);
    m_sample->setFixedHeight(60);

    auto* right = new QGridLayout;
    right->setColumnStretch(0, 1);
    right->addWidget(fontLabel, 0, 0);
    right->addWidget(sizeLabel, 0, 1);
    right->addWidget(m_faces, 1, 0);
    right->addWidget(m_sizes, 1, 1);
    right->addWidget(colours, 2, 0, 1, 2);
    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(m_background);
    colourRow->addWidget(m_foreground);
    colourRow->addStretch(1);
    auto* styleColumn = new QVBoxLayout;
    styleColumn->addWidget(m_italic);
    styleColumn->addWidget(m_bold);
    right->addLayout(colourRow, 3, 0);
    right->addLayout(styleColumn, 3, 1);
    right->addWidget(nameLabel, 4, 0, 1, 2);
    right->addWidget(m_name, 5, 0, 1, 2);
    auto* transparencyRow = new QHBoxLayout;
    transparencyRow->addWidget(transparent);
    transparencyRow->addWidget(m_slider, 1);
    transparencyRow->addWidget(m_percent);
    right->addLayout(transparencyRow, 6, 0, 1, 2);
    right->addWidget(m_sample, 7, 0, 1, 2);
    right->setRowMinimumHeight(2, 24);
    right->setRowStretch(8, 1);

    auto* left = new QVBoxLayout;
    left->addWidget(item);
    left->addWidget(m_levelList, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addSpacing(6);
    layout->addLayout(right, 1);

    // Moving the selection in the level list shows that level; ShowLevel ignores rows outside
    // 0..kLevelCount-1, such as -1.
    connect(m_levelList, &QListWidget::currentRowChanged, this, &CFontPage::ShowLevel);
    // Chosen by the user only: the page's own selections are no edits.
    connect(m_faces, &QComboBox::activated, this, &CFontPage::OnFaceChosen);
    connect(m_sizes, &QComboBox::activated, this, &CFontPage::OnSizeChosen);
    connect(m_bold, &QCheckBox::clicked, this, &CFontPage::OnStyleClicked);
    connect(m_italic, &QCheckBox::clicked, this, &CFontPage::OnStyleClicked);
    connect(m_background, &bn::ui::ColorButton::colorPicked, this, &CFontPage::OnColorChosen);
    connect(m_foreground, &bn::ui::ColorButton::colorPicked, this, &CFontPage::OnColorChosen);
    // textChanged also fires for ShowLevel's own setText and clear. m_nSelected is already set by
    // then, so this rewrites the selected level's name with its own text, or with the empty text
    // for the notes level.
    connect(m_name, &QLineEdit::textChanged, this, &CFontPage::OnNameChanged);
    // valueChanged also fires on setValue from ShowLevel; OnSliderMoved uses m_placingSlider to
    // tell those calls apart.
    connect(m_slider, &QSlider::valueChanged, this, &CFontPage::OnSliderMoved);
}

void CFontPage::OnInitDialog()
{
    bn::ui::Dialog::translateWidget(this);
    m_background->setEntryTexts(PaneText(u"sAutomaticColor"), PaneText(u"sMoreColors"));
    m_foreground->setEntryTexts(PaneText(u"sAutomaticColor"), PaneText(u"sMoreColors"));
    m_background->setDefaultColor(0xFFFFFF);
    // Signals are blocked while the list is refilled, so no currentRowChanged reaches ShowLevel
    // before m_levels is loaded.
    m_levelList->blockSignals(true);
    m_levelList->clear();
    for (const char16_t* key : kLevelKeys)
        m_levelList->addItem(PaneText(key));
    m_levelList->blockSignals(false);
    // Without g_pParams, the levels keep their initial values.
    if (g_pParams)
        for (int i = 0; i < kLevelCount; ++i)
            m_levels[static_cast<size_t>(i)] = g_pParams->FontLevels[static_cast<size_t>(i)];
    m_faces->clear();
    QStringList families = QFontDatabase::families();
    // The faces the levels name are offered too: the system draws them with a substitute (Arial
    // with Liberation Sans), and a level keeps its face.
    for (const FontLevel& level : m_levels)
        if (!level.FontName.empty()) families << QString::fromStdU16String(level.FontName);
    // A face that is both installed and named by a level appears only once.
    families.removeDuplicates();
    families.sort(Qt::CaseInsensitive);
    m_faces->addItems(families);
    m_sizes->clear();
    m_sizes->addItems(SizeList());
    // setCurrentRow emits nothing when row 0 is already current, so ShowLevel is also called
    // directly.
    m_levelList->setCurrentRow(0);
    ShowLevel(0);
}

FontLevel* CFontPage::Selected()
{
    // Null while m_nSelected is negative; each edit handler returns early in that case.
    return m_nSelected < 0 ? nullptr : &m_levels[static_cast<size_t>(m_nSelected)];
}

void CFontPage::ShowLevel(int index)
{
    if (index < 0 || index >= kLevelCount) return;
    m_nSelected = index;
    const FontLevel& level = m_levels[static_cast<size_t>(index)];
    // findText gives -1 for a face not in the list, such as an empty name, and index -1 leaves no
    // face shown.
    m_faces->setCurrentIndex(m_faces->findText(QString::fromStdU16String(level.FontName), Qt::MatchExactly));
    // Sizes are stored negative (see OnSizeChosen), so the absolute value is looked up; -12 finds
    // "12".
    m_sizes->setCurrentIndex(m_sizes->findText(QString::number(std::abs(level.FontSize)), Qt::MatchExactly));
    m_background->setColor(level.FontBackground);
    m_foreground->setColor(level.FontForeground);
    // This flag is set while the slider is placed, so OnSliderMoved does not turn the placing into
    // an alpha change.
    m_placingSlider = true;
    // For the notes level, the name field and the slider are disabled and the slider shows 0
    // percent; that level's FontAlpha is neither shown nor changed.
    if (index == kNotesLevel) {
        m_name->setEnabled(false);
        m_slider->setEnabled(false);
        m_name->clear(); // the notes have no default name: the change stores the empty text
        m_slider->setValue(0);
        m_percent->setText(QString::number(TransparencyPercent(0)));
    } else {
        m_name->setEnabled(true);
        m_slider->setEnabled(true);
        const int position = SliderPositionForAlpha(level.FontAlpha);
        m_slider->setValue(position);
        m_percent->setText(QString::number(TransparencyPercent(position)));
        m_name->setText(QString::fromStdU16String(level.TopicName));
    }
    m_placingSlider = false;
    // The check states are set with setChecked, which does not emit clicked, so no style edit is
    // stored.
    m_bold->setChecked(level.FontBold != 0);
    m_italic->setChecked(level.FontItalic != 0);
    UpdateSample();
}

void CFontPage::OnFaceChosen()
{
    FontLevel* level = Selected();
    if (!level) return;
    level->FontName = m_faces->currentText().toStdU16String();
    UpdateSample();
}

void CFontPage::OnSizeChosen()
{
    FontLevel* level = Selected();
    if (!level) return;
    LONG size = 0;
    const std::u16string text = m_sizes->currentText().toStdU16String();
    // The size is stored negated: choosing "14" stores -14.
    if (ParseInteger(text.c_str(), size)) level->FontSize = -size; // no number: the stored size stays
    UpdateSample();
}

void CFontPage::OnStyleClicked()
{
    FontLevel* level = Selected();
    if (!level) return;
    // Both flags are rewritten from the boxes on either click, as VARIANT_TRUE or VARIANT_FALSE.
    level->FontBold = m_bold->isChecked() ? VARIANT_TRUE : VARIANT_FALSE;
    level->FontItalic = m_italic->isChecked() ? VARIANT_TRUE : VARIANT_FALSE;
    UpdateSample();
}

void CFontPage::OnColorChosen()
{
    FontLevel* level = Selected();
    if (!level) return;
    // Both colours are read back whichever button was used, so one handler serves both.
    level->FontBackground = m_background->color();
    level->FontForeground = m_foreground->color();
    UpdateSample();
}

void CFontPage::OnNameChanged()
{
    if (FontLevel* level = Selected()) level->TopicName = m_name->text().toStdU16String();
}

void CFontPage::OnSliderMoved(int position)
{
    m_percent->setText(QString::number(TransparencyPercent(position)));
    FontLevel* level = Selected();
    // The percent label follows every move, but the alpha is stored only for a user move on a
    // level other than notes; for example, position 64 stores alpha 191.
    if (!level || m_placingSlider || m_nSelected == kNotesLevel) return;
    level->FontAlpha = 255 - position;
}

void CFontPage::UpdateSample()
{
    const FontLevel* level = Selected();
    if (!level) return;
    LONG size = 0;
    const std::u16string sizeText = m_sizes->currentText().toStdU16String();
    // The size comes from the box's text, or from the stored size when that text is not a number.
    if (!ParseInteger(sizeText.c_str(), size)) size = std::abs(level->FontSize);
    QFont font(m_faces->currentText());
    // Points are converted to pixels at 96 per 72, with a minimum of 1 pixel: 12 points gives
    // (1152 + 36) / 72 = 16 pixels.
    font.setPixelSize(std::max(1, MulDiv(size, 96, 72)));
    font.setWeight(m_bold->isChecked() ? QFont::Bold : QFont::Normal);
    font.setItalic(m_italic->isChecked());
    m_sample->setFont(font);
    QPalette palette = m_sample->palette();
    palette.setColor(QPalette::Window, bn::ui::toQColor(level->FontBackground));
    palette.setColor(QPalette::WindowText, bn::ui::toQColor(level->FontForeground));
    m_sample->setPalette(palette);
    // Repaints the page so the new font and palette show.
    update();
}

void CFontPage::OnOK()
{
    // Without g_pParams, nothing is copied or saved.
    if (!g_pParams) return;
    for (int i = 0; i < kLevelCount; ++i)
        g_pParams->FontLevels[static_cast<size_t>(i)] = m_levels[static_cast<size_t>(i)];
    // Save runs after all the levels are copied, so they are stored together.
    g_pParams->Save();
}

bool RunFontPageDialog(QWidget* parent)
{
    bn::ui::Dialog dialog(parent);
    dialog.setObjectName(QStringLiteral("CFontPageDialog"));
    dialog.setWindowTitle(QStringLiteral("diFonts"));
    // The page is owned by the dialog on the stack and is destroyed with it.
    auto* page = new CFontPage(&dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(page);
    AddOkCancelRow(&dialog, layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The page is filled before exec, unlike the sheets that fill on their first show.
    page->OnInitDialog();
    if (dialog.exec() != QDialog::Accepted) return false;
    // Only after OK do the edited levels reach g_pParams and get saved; Cancel drops them.
    page->OnOK();
    return true;
}
