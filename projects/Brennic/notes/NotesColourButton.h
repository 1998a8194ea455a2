// The colour buttons of the notes editor's formatting bar: a tool button showing its picture over a
// bar of the current colour, with a drop-down palette, an automatic entry and "More colours...".
// The editor makes them through CreateNotesColourButton only, so the program's shared colour
// button can take their place in one spot.
#pragma once
#include <QColor>
#include <QToolButton>

#include <functional>

class QMenu;

class NotesColourButton : public QToolButton {
    Q_OBJECT
public:
    NotesColourButton(const QIcon& icon, const QString& tip, const QColor& automatic, QWidget* parent);
    void SetColour(const QColor& colour);
    QColor Colour() const { return m_colour; }

signals:
    // A colour was picked from the palette, as the automatic colour, or through "More colours...".
    void ColourChosen(const QColor& colour);
    // "More colours..." was picked: the owner opens the colour dialog.
    void CustomColourRequested();

private:
    void Repaint();
    QIcon m_icon;
    QColor m_colour;
};

NotesColourButton* CreateNotesColourButton(const QIcon& icon, const QString& tip, const QColor& automatic,
                                           QWidget* parent);

// A palette of 40 colours as a menu; `chosen` gets the colour clicked. With `automatic` valid, an
// "Automatic" entry comes first; "More colours..." calls `custom` when given.
QMenu* CreatePaletteMenu(QWidget* parent, const QColor& automatic, std::function<void(const QColor&)> chosen,
                         std::function<void()> custom);
