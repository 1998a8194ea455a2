#include "platform/ui/ColorButton.h"

#include <QColorDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace bn::ui {

namespace {

constexpr int kColumns = 8;
constexpr int kCell = 18;

// The palette grid of the popup: one cell per colour, the cell under the mouse framed.
class ColorGrid : public QWidget
{
  public:
    ColorGrid(ColorButton* button, QMenu* menu) : QWidget(menu), m_button(button), m_menu(menu)
    {
        const int rows = (static_cast<int>(ColorButton::paletteColors().size()) + kColumns - 1) / kColumns;
        setFixedSize(kColumns * kCell + 4, rows * kCell + 4);
        setMouseTracking(true);
    }

  protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const auto& colours = ColorButton::paletteColors();
        for (int i = 0; i < static_cast<int>(colours.size()); ++i) {
            const QRect cell = cellRect(i);
            if (i == m_hot) {
                p.fillRect(cell, QColor(255, 238, 194));
                p.setPen(QColor(0, 0, 128));
                p.drawRect(cell.adjusted(0, 0, -1, -1));
            }
            const QRect swatch = cell.adjusted(3, 3, -3, -3);
            p.fillRect(swatch, toQColor(colours[i]));
            p.setPen(QColor(128, 128, 128));
            p.drawRect(swatch.adjusted(0, 0, -1, -1));
        }
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        const int hot = cellAt(e->position().toPoint());
        if (hot != m_hot) {
            m_hot = hot;
            update();
        }
    }
    void leaveEvent(QEvent*) override
    {
        m_hot = -1;
        update();
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        const int cell = cellAt(e->position().toPoint());
        if (cell < 0) return;
        m_menu->close();
        m_button->pickColor(ColorButton::paletteColors()[cell]);
    }

  private:
    QRect cellRect(int i) const { return QRect(2 + (i % kColumns) * kCell, 2 + (i / kColumns) * kCell, kCell, kCell); }
    int cellAt(QPoint pos) const
    {
        for (int i = 0; i < static_cast<int>(ColorButton::paletteColors().size()); ++i)
            if (cellRect(i).contains(pos)) return i;
        return -1;
    }

    ColorButton* m_button;
    QMenu* m_menu;
    int m_hot = -1;
};

void drawGlyph(QPainter& p, ColorButton::Glyph glyph)
{
    p.setRenderHint(QPainter::Antialiasing);
    switch (glyph) {
    case ColorButton::Glyph::Fill: {
        // A tilted paint bucket with a drop.
        QPainterPath bucket;
        bucket.moveTo(3.5, 6.5);
        bucket.lineTo(8.0, 2.0);
        bucket.lineTo(12.5, 6.5);
        bucket.lineTo(8.0, 11.0);
        bucket.closeSubpath();
        p.setPen(QPen(QColor(60, 60, 60), 1.0));
        p.setBrush(QColor(235, 235, 235));
        p.drawPath(bucket);
        p.setBrush(QColor(60, 60, 60));
        p.drawEllipse(QRectF(12.0, 8.0, 2.5, 3.0));
        break;
    }
    case ColorButton::Glyph::Text: {
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(12);
        font.setBold(true);
        p.setFont(font);
        p.setPen(QColor(40, 40, 40));
        p.drawText(QRect(0, -1, 16, 13), Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("A"));
        break;
    }
    case ColorButton::Glyph::Line:
        p.setPen(QPen(QColor(60, 60, 60), 1.5));
        p.drawLine(QPointF(3, 10), QPointF(12, 2));
        break;
    case ColorButton::Glyph::None:
        break;
    }
}

} // namespace

const std::vector<Colorref>& ColorButton::paletteColors()
{
    static const std::vector<Colorref> colours = [] {
        const uint32_t rgbs[] = {
            0x000000, 0x993300, 0x333300, 0x003300, 0x003366, 0x000080, 0x333399, 0x333333,
            0x800000, 0xFF6600, 0x808000, 0x008000, 0x008080, 0x0000FF, 0x666699, 0x808080,
            0xFF0000, 0xFF9900, 0x99CC00, 0x339966, 0x33CCCC, 0x3366FF, 0x800080, 0x969696,
            0xFF00FF, 0xFFCC00, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x00CCFF, 0x993366, 0xC0C0C0,
            0xFF99CC, 0xFFCC99, 0xFFFF99, 0xCCFFCC, 0xCCFFFF, 0x99CCFF, 0xCC99FF, 0xFFFFFF,
        };
        std::vector<Colorref> list;
        for (uint32_t v : rgbs)
            list.push_back(rgb((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF));
        return list;
    }();
    return colours;
}

ColorButton::ColorButton(QWidget* parent) : QToolButton(parent)
{
    setPopupMode(QToolButton::MenuButtonPopup);
    setAutoRaise(true);
    setIconSize(QSize(16, 16));
    m_chooser = [](QWidget* owner, Colorref initial) -> std::optional<Colorref> {
        const QColor chosen = QColorDialog::getColor(toQColor(initial), owner);
        if (!chosen.isValid()) return std::nullopt;
        return toColorref(chosen);
    };
    // The arrow part shows while the button has a menu, empty or not.
    m_popup = new QMenu(this);
    connect(m_popup, &QMenu::aboutToShow, this, &ColorButton::fillPopup);
    setMenu(m_popup);
    rebuildIcon();
    connect(this, &QToolButton::clicked, this, [this] { pickColor(m_color == NoColor ? m_default : m_color); });
}

void ColorButton::setColor(Colorref colour)
{
    if (colour == m_color) return;
    m_color = colour;
    rebuildIcon();
}

void ColorButton::setDefaultColor(Colorref colour)
{
    m_default = colour;
    invalidatePopup(); // its default entry shows the colour
}

void ColorButton::setGlyph(Glyph glyph)
{
    m_glyph = glyph;
    rebuildIcon();
}

void ColorButton::setEntryTexts(const QString& defaultText, const QString& customText)
{
    m_defaultText = defaultText;
    m_customText = customText;
    invalidatePopup();
}

void ColorButton::pickColor(Colorref colour)
{
    setColor(colour);
    emit colorPicked(colour);
}

void ColorButton::pickCustom()
{
    if (!m_chooser) return;
    if (const std::optional<Colorref> chosen = m_chooser(window(), 0)) pickColor(*chosen);
}

void ColorButton::rebuildIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    {
        QPainter p(&pixmap);
        drawGlyph(p, m_glyph);
        p.setRenderHint(QPainter::Antialiasing, false);
        const QRect bar(1, 12, 14, 4);
        if (m_color == NoColor) {
            p.setPen(QColor(128, 128, 128));
            p.setBrush(Qt::NoBrush);
            p.drawRect(bar.adjusted(0, 0, -1, -1));
        } else {
            p.fillRect(bar, toQColor(m_color));
        }
    }
    setIcon(QIcon(pixmap));
}

QMenu* ColorButton::popup() const
{
    const_cast<ColorButton*>(this)->fillPopup();
    return m_popup;
}

void ColorButton::fillPopup()
{
    if (!m_popupStale) return;
    m_popupStale = false;
    m_popup->clear();
    QAction* automatic = m_popup->addAction(m_defaultText);
    QPixmap swatch(12, 12);
    swatch.fill(toQColor(m_default));
    automatic->setIcon(QIcon(swatch));
    connect(automatic, &QAction::triggered, this, [this] { pickDefault(); });
    m_popup->addSeparator();
    auto* grid = new QWidgetAction(m_popup);
    grid->setDefaultWidget(new ColorGrid(this, m_popup));
    m_popup->addAction(grid);
    m_popup->addSeparator();
    QAction* custom = m_popup->addAction(m_customText);
    connect(custom, &QAction::triggered, this, [this] { pickCustom(); });
}

} // namespace bn::ui
