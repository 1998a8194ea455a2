// The font dialog with effects, as the desktop's common dialog offers it: a face, a style (regular,
// italic, bold, bold italic), a size in points, strike-out and underline, and the text colour, with
// a sample. Fonts travel as LOGFONT fields at the fixed 96 dots per inch, colours as COLORREF.
#pragma once
#include "platform/ui/Gdi.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLabel;
class QListWidget;

namespace bn::ui
{

class ColorButton;

struct FontChoice {
    QString face;
    int height = 0; // LOGFONT height: negative, the character height in pixels
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    Colorref colour = 0;
};

// The faces that font boxes offer: the installed families and the faces documents ask for most,
// which the font configuration maps to metric-compatible faces; each once, sorted without regard
// to case.
QStringList fontFaceNames();

class FontDialog : public QDialog
{
  public:
    explicit FontDialog(const FontChoice& initial, QWidget* parent = nullptr);

    // What the controls show now. A size left as it was keeps the initial height exactly.
    FontChoice choice() const;

    QListWidget* faceList() const { return m_faces; }
    QListWidget* styleList() const { return m_styles; }
    QListWidget* sizeList() const { return m_sizes; }
    QCheckBox* strikeOutCheck() const { return m_strikeOut; }
    QCheckBox* underlineCheck() const { return m_underline; }
    ColorButton* colorButton() const { return m_colour; }
    QLabel* sample() const { return m_sample; }

  private:
    int points() const;
    void updateSample();

    FontChoice m_initial;
    int m_initialPoints = 0;
    QListWidget* m_faces;
    QListWidget* m_styles;
    QListWidget* m_sizes;
    QCheckBox* m_strikeOut;
    QCheckBox* m_underline;
    ColorButton* m_colour;
    QLabel* m_sample;
};

// Runs the dialog modally from `choice`; true after OK with `choice` as chosen.
bool chooseFont(QWidget* parent, FontChoice& choice);

} // namespace bn::ui
