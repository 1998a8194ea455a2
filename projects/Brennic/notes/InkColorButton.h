// A tool-bar button that picks a colour: a palette of standard colours, an entry without colour
// (labelled by the owner) and "More colours..." for the owner's colour dialog. It stands in for
// the colour buttons of the user-interface kit; the ink control uses only what is declared here.
#pragma once
#include "Brennic/core/Colorref.h"

#include <QToolButton>

#include <functional>
#include <optional>

class InkColorButton : public QToolButton
{
  public:
    // `id` is the command the button stands for; it is passed back with every choice.
    InkColorButton(unsigned id, const QString& noColorText, QWidget* parent = nullptr);

    unsigned Id() const { return m_id; }
    // The colour shown under the button's icon; null shows the entry without colour.
    void SetColor(std::optional<COLORREF> colour);
    std::optional<COLORREF> Color() const { return m_color; }

    // A colour was chosen (null: the entry without colour).
    std::function<void(unsigned id, std::optional<COLORREF> colour)> onColorChosen;
    // "More colours..." was chosen.
    std::function<void(unsigned id)> onCustomColor;

    // What a click on the palette does, for scripted use.
    void Choose(std::optional<COLORREF> colour);
    void ChooseCustom();

  private:
    void UpdateIcon();

    unsigned m_id;
    std::optional<COLORREF> m_color;
};
