// The one background picture of a drawing, tiled over the whole window behind every object and
// scrolled with the drawing. It is never part of the object list and is always the last record of
// the blob.
#pragma once
#include "Brennic/notes/CDrawObj.h"
#include "Brennic/notes/DrawPicture.h"

#include <QRect>
#include <vector>

class CDrawBackGroundImage : public CDrawObj {
public:
    CDrawBackGroundImage();

    // Replaces the picture; a null picture removes it.
    void SetImage(DrawPicture picture);
    const DrawPicture& GetImage() const { return m_picture; }

    void WriteTo(VgdWriter& file) const override;
    void ReadFrom(VgdReader& file) override;
    void Draw(QPainter& dc) const override;

    // Where the tiles of a picture of `tile` size go in a window of `client` size scrolled by
    // `offset`: whole columns and rows that cover the window, the first row raised by the part of
    // a tile scrolled away.
    static std::vector<QRect> TilePositions(DrawSize client, QSize tile, LONG offset);

private:
    DrawPicture m_picture;
};
