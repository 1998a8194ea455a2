// Places a picture given to the tool beforehand: a drag sizes it, a click places it at its own
// size. Without a picture it acts as the selection tool.
#pragma once
#include "Brennic/notes/CRectTool.h"
#include "Brennic/notes/DrawPicture.h"

class CImageTool : public CRectTool {
public:
    CImageTool() : CRectTool(DrawToolKind::Picture) {}
    void OnLButtonDown(IDrawView& view, UINT flags, DrawPoint point) override;
    void OnLButtonUp(IDrawView& view, UINT flags, DrawPoint point) override;

    // The picture the next placement uses.
    void SetPicture(DrawPicture picture) { m_picture = std::move(picture); }
    const DrawPicture& GetPicture() const { return m_picture; }

protected:
    std::unique_ptr<CDrawObj> MakeObject(DrawPoint point) override;

private:
    DrawPicture m_picture;
    CDrawObj* m_pPlaced = nullptr;  // the picture being placed, between button down and up
    void OnObjectGone(const CDrawObj* object) override;
};
