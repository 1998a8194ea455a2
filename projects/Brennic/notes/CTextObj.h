// A text box: a rectangle without a border of its own that shows word-wrapped text in the outline
// colour, with its own face, size in points, bold, italic and underline.
#pragma once
#include "Brennic/notes/CDrawRect.h"

#include <string>

class CTextObj : public CDrawRect {
public:
    // The empty rectangle at `point`, with the notes font of the settings, no underline and no fill.
    CTextObj(DrawPoint point, std::u16string text);

    void WriteTo(VgdWriter& file) const override;
    void ReadFrom(VgdReader& file) override;
    void Draw(QPainter& dc) const override;
    std::unique_ptr<CDrawObj> Clone() const override;
    void OpenEditor(IDrawView* view) override;
    void DrawSelectionMarks(QPainter& dc, int state) const override;

    TextBoxValues GetValues() const;
    // Stores the values (the colour through SetLineColor).
    void SetValues(const TextBoxValues& values);
    const std::u16string& GetText() const { return m_text; }

private:
    CTextObj(const CTextObj&) = default;

    // Non-zero is on; kept as read (the settings give -1, the dialog 1).
    LONG m_bBold = 0;
    LONG m_bItalic = 0;
    LONG m_bUnderline = 0;
    std::u16string m_faceName;
    LONG m_nHeight = 10;  // points
    std::u16string m_text;
};
