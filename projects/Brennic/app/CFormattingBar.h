// The formatting bar: font-name and font-size boxes, bold, italic and underline, and the fill and
// text colour buttons. Its controls follow the current topic (disabled without one, for an ink
// caption and for a locked topic); its commands change the selected topics, each with its undo step.
// Locked topics of the selection are left alone, and so are ink captions for font changes; a topic
// that would not change records no undo step.
#pragma once
#include "Brennic/core/Colorref.h"
#include "platform/ui/CommandTarget.h"

#include <QObject>

#include <optional>
#include <string>

class CTask;
class IFormattingTarget;
class QComboBox;
class QToolBar;
namespace bn::ui
{
class ColorButton;
class CommandRegistry;
} // namespace bn::ui

class CFormattingBar : public QObject, public bn::ui::CommandTarget
{
  public:
    CFormattingBar(QToolBar* bar, const bn::ui::CommandRegistry& commands, IFormattingTarget& target);

    // Puts the buttons and the controls into the bar (CreateFormattingBar).
    void Create();

    void OnFontBold();
    void OnFontItalic();
    void OnFontUnderline();
    // A face or size chosen in one of the boxes.
    void OnFontChange();
    // A colour picked with button 180 (fill) or 181 (text).
    void OnColorChangedFinally(COLORREF colour, unsigned id);
    // Both colour buttons show the current topic's colours.
    void UpdateColorButtons();
    // Enables the boxes and colour buttons for the current topic (run on idle), and shows its face
    // and size in the boxes whenever the topic or its font changed since they last showed one.
    void UpdateControls();

    QComboBox* FontNameBox() const { return m_fontName; }
    QComboBox* FontSizeBox() const { return m_fontSize; }
    bn::ui::ColorButton* FillColorButton() const { return m_fillColor; }
    bn::ui::ColorButton* TextColorButton() const { return m_textColor; }

    // CommandTarget: 172 to 176, 180 and 181.
    bool onCommand(unsigned id) override;
    bool onUpdate(unsigned id, bn::ui::CommandState& state) override;

  private:
    enum class Toggle { Bold, Italic, Underline };
    void ToggleFont(Toggle what);
    bool ToolsEnabled(CTask* current) const;
    void ShowFontOf(CTask* current);

    QToolBar* m_bar;
    const bn::ui::CommandRegistry& m_commands;
    IFormattingTarget& m_target;
    QComboBox* m_fontName = nullptr;
    QComboBox* m_fontSize = nullptr;
    bn::ui::ColorButton* m_fillColor = nullptr;
    bn::ui::ColorButton* m_textColor = nullptr;
    // What the boxes were last set from: a topic's id, face and size in points.
    struct ShownFont {
        LONG taskID;
        std::u16string face;
        LONG points;
        bool operator==(const ShownFont&) const = default;
    };
    std::optional<ShownFont> m_shown;
};
