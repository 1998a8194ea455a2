#include "Brennic/notes/NotesPaletteMenu.h"

#include "Brennic/notes/NotesText.h"
#include "platform/ui/ColorButton.h"

#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QWidgetAction>

QMenu* CreatePaletteMenu(QWidget* parent, std::function<void(const QColor&)> chosen, std::function<void()> custom)
{
    auto* menu = new QMenu(parent);
    auto* grid = new QWidget(menu);
    auto* layout = new QGridLayout(grid);
    layout->setSpacing(2);
    layout->setContentsMargins(6, 4, 6, 4);
    const auto& palette = bn::ui::ColorButton::paletteColors();
    for (size_t i = 0; i < palette.size(); ++i) {
        const QColor colour = bn::ui::toQColor(palette[i]);
        QPixmap swatch(14, 14);
        swatch.fill(colour);
        QPainter p(&swatch);
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.drawRect(0, 0, 13, 13);
        p.end();
        auto* cell = new QToolButton(grid);
        cell->setAutoRaise(true);
        cell->setIcon(QIcon(swatch));
        cell->setIconSize(QSize(14, 14));
        cell->setFixedSize(20, 20);
        cell->setToolTip(colour.name());
        QObject::connect(cell, &QToolButton::clicked, menu, [menu, chosen, colour] {
            menu->close();
            chosen(colour);
        });
        layout->addWidget(cell, int(i) / 8, int(i) % 8);
    }
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(grid);
    menu->addAction(action);
    menu->addSeparator();
    menu->addAction(NotesText("sMoreColors"), std::move(custom));
    return menu;
}
