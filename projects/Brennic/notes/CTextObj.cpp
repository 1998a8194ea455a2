#include "Brennic/notes/CTextObj.h"

#include "Brennic/core/CParams.h"
#include "Brennic/core/Globals.h"
#include "Brennic/core/IScreenInfo.h"
#include "Brennic/notes/CDrawDoc.h"
#include "Brennic/notes/DrawPainting.h"
#include "Brennic/notes/VectorGraphicsData.h"

#include <QFont>
#include <QPainter>
#include <cstdlib>

CTextObj::CTextObj(DrawPoint point, std::u16string text)
    : CDrawRect(DrawRect{point.x, point.y, point.x, point.y}, rectangle), m_faceName(u"Arial"),
      m_text(std::move(text))
{
    if (g_pParams) {
        const FontLevel& level = g_pParams->FontLevels[CParams::LevelNoteALL];
        m_faceName = level.FontName;
        m_nHeight = std::abs(level.FontSize);
        m_bBold = level.FontBold;
        m_bItalic = level.FontItalic;
        m_logpen.colour = level.FontForeground;
    }
    m_bBrush = 0;
}

void CTextObj::WriteTo(VgdWriter& file) const
{
    file.Kind(DrawRecordKind::TextBox);
    CDrawObj::WriteTo(file);
    file.Long(m_bBold);
    file.Long(m_bItalic);
    file.Long(m_bUnderline);
    file.Long(m_nHeight);
    file.String(m_faceName);
    file.String(m_text);
}

void CTextObj::ReadFrom(VgdReader& file)
{
    // The rectangle base of a text box stores no shape: it stays a plain rectangle.
    CDrawObj::ReadFrom(file);
    m_bBold = file.Long();
    m_bItalic = file.Long();
    m_bUnderline = file.Long();
    m_nHeight = std::clamp(file.Long(), -MaxDrawTextHeight, MaxDrawTextHeight);
    m_faceName = file.String();
    m_text = file.String();
}

void CTextObj::Draw(QPainter& dc) const
{
    const QRect box = ToQRect(m_position.Normalized().Offset(0, -ScrollOffset()));
    if (m_bBrush) dc.fillRect(box, FillBrush(m_logbrush, true));
    QFont font(QString::fromStdU16String(m_faceName));
    const LONG pixels = DrawMulDiv(m_nHeight, ModelHook<IScreenInfo>::Get().LogPixelsY(), 72);
    font.setPixelSize(std::clamp<LONG>(std::abs(pixels), 1, 2000));
    font.setWeight(m_bBold ? QFont::Bold : QFont::Normal);
    font.setItalic(m_bItalic != 0);
    font.setUnderline(m_bUnderline != 0);
    dc.save();
    dc.setFont(font);
    dc.setPen(ColorrefToQColor(m_logpen.colour));
    dc.setClipRect(box, Qt::IntersectClip);
    dc.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, QString::fromStdU16String(m_text));
    dc.restore();
}

std::unique_ptr<CDrawObj> CTextObj::Clone() const
{
    auto copy = std::unique_ptr<CTextObj>(new CTextObj(*this));
    copy->SetDocument(nullptr);
    return copy;
}

TextBoxValues CTextObj::GetValues() const
{
    return {m_text, m_faceName, m_nHeight, m_logpen.colour, m_bBold, m_bItalic, m_bUnderline};
}

void CTextObj::SetValues(const TextBoxValues& values)
{
    m_text = values.text;
    m_faceName = values.face;
    m_nHeight = values.size;
    m_bBold = values.bold;
    m_bItalic = values.italic;
    m_bUnderline = values.underline;
    SetLineColor(values.colour);
}

void CTextObj::OpenEditor(IDrawView* view)
{
    if (!view) return;
    TextBoxValues values = GetValues();
    if (!view->EditTextBox(values)) return;
    SetValues(values);
    view->Invalidate();
    // An emptied text box goes away; it is among the selected objects.
    if (m_text.empty()) view->DeleteSelection();
}

void CTextObj::DrawSelectionMarks(QPainter& dc, int state) const
{
    CDrawRect::DrawSelectionMarks(dc, state);
    if (state != 1 && state != 2) return;
    const QRect box = ToQRect(m_position.Normalized().Offset(0, -ScrollOffset()));
    dc.save();
    QPen pen(Qt::gray, 1, Qt::DotLine);
    dc.setPen(pen);
    dc.setBrush(Qt::NoBrush);
    dc.drawRect(box.adjusted(0, 0, -1, -1));
    dc.restore();
}
