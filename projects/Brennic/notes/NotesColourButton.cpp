#include "Brennic/notes/NotesColourButton.h"

#include "Brennic/notes/NotesText.h"

#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QWidgetAction>

namespace {

const QRgb kPalette[40] = {
    0x000000, 0x993300, 0x333300, 0x003300, 0x003366, 0x000080, 0x333399, 0x333333,
    0x800000, 0xFF6600, 0x808000, 0x008000, 0x008080, 0x0000FF, 0x666699, 0x808080,
    0xFF0000, 0xFF9900, 0x99CC00, 0x339966, 0x33CCCC, 0x3366FF, 0x800080, 0x969696,
    0xFF00FF, 0xFFCC00, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x00CCFF, 0x993366, 0xC0C0C0,
    0xFF99CC, 0xFFCC99, 0xFFFF99, 0xCCFFCC, 0xCCFFFF, 0x99CCFF, 0xCC99FF, 0xFFFFFF,
};

QIcon Swatch(const QColor& colour)
{
    QPixmap pixmap(14, 14);
    pixmap.fill(colour);
    QPainter p(&pixmap);
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawRect(0, 0, 13, 13);
    return QIcon(pixmap);
}

} // namespace

QMenu* CreatePaletteMenu(QWidget* parent, const QColor& automatic, std::function<void(const QColor&)> chosen,
                         std::function<void()> custom)
{
    auto* menu = new QMenu(parent);
    if (automatic.isValid()) {
        menu->addAction(Swatch(automatic), NotesText("sAutomaticColor"), [chosen, automatic] { chosen(automatic); });
        menu->addSeparator();
    }
    auto* grid = new QWidget(menu);
    auto* layout = new QGridLayout(grid);
    layout->setSpacing(2);
    layout->setContentsMargins(6, 4, 6, 4);
    for (int i = 0; i < 40; ++i) {
        const QColor colour(kPalette[i]);
        auto* cell = new QToolButton(grid);
        cell->setAutoRaise(true);
        cell->setIcon(Swatch(colour));
        cell->setIconSize(QSize(14, 14));
        cell->setFixedSize(20, 20);
        cell->setToolTip(colour.name());
        QObject::connect(cell, &QToolButton::clicked, menu, [menu, chosen, colour] {
            menu->close();
            chosen(colour);
        });
        layout->addWidget(cell, i / 8, i % 8);
    }
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(grid);
    menu->addAction(action);
    if (custom) {
        menu->addSeparator();
        menu->addAction(NotesText("sMoreColors"), custom);
    }
    return menu;
}

NotesColourButton::NotesColourButton(const QIcon& icon, const QString& tip, const QColor& automatic, QWidget* parent)
    : QToolButton(parent), m_icon(icon), m_colour(automatic)
{
    setToolTip(tip);
    setPopupMode(QToolButton::InstantPopup);
    setAutoRaise(true);
    setMenu(CreatePaletteMenu(
        this, automatic,
        [this](const QColor& colour) {
            SetColour(colour);
            emit ColourChosen(colour);
        },
        [this] { emit CustomColourRequested(); }));
    Repaint();
}

void NotesColourButton::SetColour(const QColor& colour)
{
    if (!colour.isValid() || colour == m_colour) return;
    m_colour = colour;
    Repaint();
}

void NotesColourButton::Repaint()
{
    // The picture's bottom bar shows the current colour.
    QPixmap pixmap = m_icon.pixmap(16, 16);
    QPainter p(&pixmap);
    p.fillRect(2, 13, 12, 3, m_colour);
    p.end();
    setIcon(QIcon(pixmap));
}

NotesColourButton* CreateNotesColourButton(const QIcon& icon, const QString& tip, const QColor& automatic,
                                           QWidget* parent)
{
    return new NotesColourButton(icon, tip, automatic, parent);
}
