#include "platform/ui/FontDialog.h"

#include "platform/ui/ColorButton.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace bn::ui
{

namespace
{

constexpr int kDpi = 96;
constexpr int kBold = 700;
constexpr int kNormal = 400;

// The styles in the order the list shows them.
struct Style {
    const char* name;
    bool bold;
    bool italic;
};
constexpr Style kStyles[] = {
    {"Regular", false, false}, {"Italic", false, true}, {"Bold", true, false}, {"Bold Italic", true, true}};

int PointsOfHeight(int height)
{
    return (std::abs(height) * 72 + kDpi / 2) / kDpi;
}

QListWidget* MakeList(QWidget* parent, int width)
{
    auto* list = new QListWidget(parent);
    list->setFixedSize(width, 150);
    return list;
}

// Selects the row with this text (exact, ignoring case) and scrolls it into view; false when none has it.
bool SelectText(QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchFixedString);
    if (found.isEmpty()) return false;
    list->setCurrentItem(found.front());
    list->scrollToItem(found.front(), QAbstractItemView::PositionAtCenter);
    return true;
}

} // namespace

QStringList fontFaceNames()
{
    QStringList faces = QFontDatabase::families();
    for (const char* requested : {"Arial", "Tahoma"})
        if (!faces.contains(QLatin1String(requested), Qt::CaseInsensitive)) faces.append(QLatin1String(requested));
    std::sort(faces.begin(), faces.end(),
              [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    QStringList once;
    for (const QString& face : faces)
        if (once.isEmpty() || QString::compare(once.back(), face, Qt::CaseInsensitive) != 0) once.append(face);
    return once;
}

FontDialog::FontDialog(const FontChoice& initial, QWidget* parent)
    : QDialog(parent), m_initial(initial), m_initialPoints(PointsOfHeight(initial.height))
{
    setObjectName(QStringLiteral("FontDialog"));
    setWindowTitle(QStringLiteral("Font"));
    auto* grid = new QGridLayout;
    m_faces = MakeList(this, 200);
    m_faces->addItems(fontFaceNames());
    m_styles = MakeList(this, 120);
    for (const Style& style : kStyles)
        m_styles->addItem(QLatin1String(style.name));
    m_sizes = MakeList(this, 60);
    QList<int> sizes = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
    if (m_initialPoints > 0 && !sizes.contains(m_initialPoints)) {
        sizes.append(m_initialPoints);
        std::sort(sizes.begin(), sizes.end());
    }
    for (int size : sizes)
        m_sizes->addItem(QString::number(size));
    const std::pair<const char*, QListWidget*> columns[] = {
        {"&Font:", m_faces}, {"Font st&yle:", m_styles}, {"&Size:", m_sizes}};
    for (int column = 0; column < 3; ++column) {
        auto* label = new QLabel(QLatin1String(columns[column].first), this);
        label->setBuddy(columns[column].second);
        grid->addWidget(label, 0, column);
        grid->addWidget(columns[column].second, 1, column);
    }

    auto* effects = new QGroupBox(QStringLiteral("Effects"), this);
    auto* effectsLayout = new QVBoxLayout(effects);
    m_strikeOut = new QCheckBox(QStringLiteral("Stri&keout"), effects);
    m_underline = new QCheckBox(QStringLiteral("&Underline"), effects);
    effectsLayout->addWidget(m_strikeOut);
    effectsLayout->addWidget(m_underline);
    auto* colourRow = new QHBoxLayout;
    auto* colourLabel = new QLabel(QStringLiteral("&Colour:"), effects);
    m_colour = new ColorButton(effects);
    m_colour->setGlyph(ColorButton::Glyph::Text);
    m_colour->setDefaultColor(0);
    colourLabel->setBuddy(m_colour);
    colourRow->addWidget(colourLabel);
    colourRow->addWidget(m_colour);
    colourRow->addStretch();
    effectsLayout->addLayout(colourRow);
    grid->addWidget(effects, 2, 0);

    auto* sampleBox = new QGroupBox(QStringLiteral("Sample"), this);
    auto* sampleLayout = new QVBoxLayout(sampleBox);
    m_sample = new QLabel(QStringLiteral("AaBbYyZz"), sampleBox);
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setFixedSize(200, 60);
    sampleLayout->addWidget(m_sample);
    grid->addWidget(sampleBox, 2, 1, 1, 2);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // A face that is not installed is still offered, so that OK keeps it.
    if (!initial.face.isEmpty() && !SelectText(m_faces, initial.face)) {
        m_faces->insertItem(0, initial.face);
        m_faces->setCurrentRow(0);
    }
    m_styles->setCurrentRow((initial.weight >= kBold ? 2 : 0) + (initial.italic ? 1 : 0));
    SelectText(m_sizes, QString::number(m_initialPoints));
    m_strikeOut->setChecked(initial.strikeOut);
    m_underline->setChecked(initial.underline);
    m_colour->setColor(initial.colour);
    connect(m_colour, &ColorButton::colorPicked, this, [this] { updateSample(); });
    for (QListWidget* list : {m_faces, m_styles, m_sizes})
        connect(list, &QListWidget::currentRowChanged, this, [this] { updateSample(); });
    for (QCheckBox* box : {m_strikeOut, m_underline})
        connect(box, &QCheckBox::toggled, this, [this] { updateSample(); });
    updateSample();
}

int FontDialog::points() const
{
    const QListWidgetItem* item = m_sizes->currentItem();
    return item ? item->text().toInt() : m_initialPoints;
}

FontChoice FontDialog::choice() const
{
    FontChoice chosen = m_initial;
    if (const QListWidgetItem* face = m_faces->currentItem()) chosen.face = face->text();
    const int row = std::max(0, m_styles->currentRow());
    const Style& style = kStyles[row % 4];
    // Only the weights the list names change: a semi-bold face chosen as it was stays semi-bold.
    if (style.bold != (m_initial.weight >= kBold)) chosen.weight = style.bold ? kBold : kNormal;
    chosen.italic = style.italic;
    if (points() != m_initialPoints) chosen.height = logFontHeight(points());
    chosen.strikeOut = m_strikeOut->isChecked();
    chosen.underline = m_underline->isChecked();
    chosen.colour = m_colour->color() == ColorButton::NoColor ? m_colour->defaultColor() : m_colour->color();
    return chosen;
}

void FontDialog::updateSample()
{
    const FontChoice shown = choice();
    m_sample->setFont(
        fontFromLogFont(shown.face, shown.height, shown.weight, shown.italic, shown.underline, shown.strikeOut));
    QPalette palette = m_sample->palette();
    palette.setColor(QPalette::WindowText, toQColor(shown.colour));
    m_sample->setPalette(palette);
}

bool chooseFont(QWidget* parent, FontChoice& choice)
{
    FontDialog dialog(choice, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    choice = dialog.choice();
    return true;
}

} // namespace bn::ui
