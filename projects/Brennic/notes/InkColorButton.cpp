#include "Brennic/notes/InkColorButton.h"
#include "Brennic/notes/InkToolIcons.h"

#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace
{

// Five rows of eight, dark to light, as colour pickers of desktop programs offer them.
constexpr COLORREF kPalette[40] = {
    0x000000, 0x003399, 0x003333, 0x003300, 0x663300, 0x800000, 0x993333, 0x333333, 0x000080, 0x0066FF,
    0x008080, 0x008000, 0x808000, 0xFF0000, 0x996666, 0x808080, 0x0000FF, 0x0099FF, 0x00CC99, 0x669933,
    0xCCCC33, 0xFF6633, 0x800080, 0x999999, 0xFF00FF, 0x00CCFF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFFCC00,
    0x663399, 0xC0C0C0, 0xCC99FF, 0x99CCFF, 0x99FFFF, 0xCCFFCC, 0xFFFFCC, 0xFFCC99, 0xFF99CC, 0xFFFFFF,
};

QColor toQColor(COLORREF c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QIcon swatch(COLORREF c)
{
    QPixmap pixmap(14, 14);
    pixmap.fill(toQColor(c));
    QPainter p(&pixmap);
    p.setPen(QColor(128, 128, 128));
    p.drawRect(0, 0, 13, 13);
    return QIcon(pixmap);
}

} // namespace

InkColorButton::InkColorButton(unsigned id, const QString& noColorText, QWidget* parent) : QToolButton(parent), m_id(id)
{
    setPopupMode(QToolButton::InstantPopup);
    setAutoRaise(true);
    auto* menu = new QMenu(this);
    auto* panel = new QWidget(menu);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);
    auto* none = new QPushButton(noColorText, panel);
    none->setFlat(true);
    column->addWidget(none);
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    for (int i = 0; i < 40; ++i) {
        auto* cell = new QToolButton(panel);
        cell->setAutoRaise(true);
        cell->setIcon(swatch(kPalette[i]));
        cell->setIconSize(QSize(14, 14));
        cell->setFixedSize(20, 20);
        const COLORREF c = kPalette[i];
        connect(cell, &QToolButton::clicked, this, [this, menu, c] {
            menu->close();
            Choose(c);
        });
        grid->addWidget(cell, i / 8, i % 8);
    }
    column->addLayout(grid);
    auto* more = new QPushButton(QStringLiteral("More colours..."), panel);
    more->setFlat(true);
    column->addWidget(more);
    connect(none, &QPushButton::clicked, this, [this, menu] {
        menu->close();
        Choose(std::nullopt);
    });
    connect(more, &QPushButton::clicked, this, [this, menu] {
        menu->close();
        ChooseCustom();
    });
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(panel);
    menu->addAction(action);
    setMenu(menu);
    UpdateIcon();
}

void InkColorButton::SetColor(std::optional<COLORREF> colour)
{
    m_color = colour;
    UpdateIcon();
}

void InkColorButton::Choose(std::optional<COLORREF> colour)
{
    if (onColorChosen) onColorChosen(m_id, colour);
}

void InkColorButton::ChooseCustom()
{
    if (onCustomColor) onCustomColor(m_id);
}

void InkColorButton::UpdateIcon()
{
    // The command's own icon with a bar of the current colour under it.
    QPixmap pixmap = InkToolIcon(m_id).pixmap(16, 16);
    QPainter p(&pixmap);
    const QRect bar(0, 13, 16, 3);
    if (m_color) {
        p.fillRect(bar, toQColor(*m_color));
    } else {
        p.setPen(QColor(128, 128, 128));
        p.drawRect(bar.adjusted(0, 0, -1, -1));
    }
    p.end();
    setIcon(QIcon(pixmap));
}
