// A picture dropped on a note: from the picture library or from a picture file dropped on the
// ink control. The ink control implements it.
#pragma once

class QImage;

class IDropInterface
{
  public:
    // (x, y) in window pixels; as background the picture is tiled behind the drawing instead.
    virtual void DropPicture(int x, int y, const QImage& picture, bool asBackground) = 0;

  protected:
    ~IDropInterface() = default;
};
