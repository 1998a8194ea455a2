// A tool button that picks a colour, as formatting tool bars have it: the button part applies the
// colour it shows, the arrow part opens a palette with a default-colour entry and a custom-colour
// entry that asks the colour dialog. Whatever way a colour is chosen, colorPicked reports it once.
//
// Colours are COLORREF values (0x00BBGGRR); NoColor means "none set" (the button then shows and
// applies its default colour).
#pragma once
#include "platform/ui/Gdi.h"

#include <QToolButton>

#include <functional>
#include <optional>

class QMenu;

namespace bn::ui {

class ColorButton : public QToolButton
{
    Q_OBJECT

  public:
    static constexpr Colorref NoColor = 0xFFFFFFFF;
    // The picture above the colour bar.
    enum class Glyph { Fill, Text, Line, None };
    // Answers the colour the user chose in a colour dialog starting at `initial`, or nothing when
    // the dialog was cancelled. Tests put a scripted one in place of the real dialog.
    using CustomColorChooser = std::function<std::optional<Colorref>(QWidget* parent, Colorref initial)>;

    explicit ColorButton(QWidget* parent = nullptr);

    // Shows `colour` without reporting it (NoColor: none).
    void setColor(Colorref colour);
    Colorref color() const { return m_color; }
    void setDefaultColor(Colorref colour);
    Colorref defaultColor() const { return m_default; }
    void setGlyph(Glyph glyph);
    // Texts of the popup's two entries (already translated).
    void setEntryTexts(const QString& defaultText, const QString& customText);
    void setCustomColorChooser(CustomColorChooser chooser) { m_chooser = std::move(chooser); }

    // The palette, for tests and keyboard users: what the cells offer, in order.
    static const std::vector<Colorref>& paletteColors();
    QMenu* popup() const;
    // What each way of choosing does; the popup and the button part call these.
    void pickColor(Colorref colour);
    void pickDefault() { pickColor(m_default); }
    void pickCustom();

  signals:
    void colorPicked(bn::ui::Colorref colour);

  private:
    void rebuildIcon();
    // The popup's entries are made when it is first shown or asked for, and again after a change:
    // a tool bar makes several buttons whose popups nobody opens at start.
    void invalidatePopup() { m_popupStale = true; }
    void fillPopup();

    Colorref m_color = NoColor;
    Colorref m_default = 0;
    Glyph m_glyph = Glyph::Fill;
    QString m_defaultText = QStringLiteral("Automatic");
    QString m_customText = QStringLiteral("More colours...");
    QMenu* m_popup = nullptr;
    bool m_popupStale = true;
    CustomColorChooser m_chooser;
};

} // namespace bn::ui
