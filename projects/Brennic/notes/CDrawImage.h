// A picture placed and sized like any other object. It has no outline and no fill: the pen and
// brush fields are zero for a new picture and are only carried through the blob.
#pragma once
#include "Brennic/notes/CDrawObj.h"
#include "Brennic/notes/DrawPicture.h"

class CDrawImage : public CDrawObj {
public:
    CDrawImage(const DrawRect& position, DrawPicture picture);

    void WriteTo(VgdWriter& file) const override;
    void ReadFrom(VgdReader& file) override;
    void Draw(QPainter& dc) const override;
    std::unique_ptr<CDrawObj> Clone() const override;
    bool CanFill() const override { return false; }
    bool CanOutline() const override { return false; }

    const DrawPicture& GetPicture() const { return m_picture; }

private:
    CDrawImage(const CDrawImage&) = default;

    DrawPicture m_picture;
};
