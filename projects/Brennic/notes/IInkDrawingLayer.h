// What the ink control needs of the drawing layer: the program-wide drawing tool state, the tool
// that takes the mouse, and the drawing of the note being edited (`CurrentDrawDoc`) with the
// operations its commands apply to drawing objects. The drawing layer implements it; the control
// works without one (no drawing, the ink modes only).
//
// Drawing objects cross this interface as opaque handles. The control keeps the selection and
// the drawing clipboard as lists of handles; a handle stays valid until the layer is told to
// remove or destroy its object.
#pragma once
#include "Brennic/core/Colorref.h"

#include <QPoint>
#include <QRect>

#include <cstdint>
#include <optional>
#include <vector>

class CInkControl;
class CTaskNote;
class QImage;
class QPainter;
class QString;
class QWidget;

// A drawing object; None is no object.
enum class DrawingObject : std::uintptr_t { None = 0 };

// The program-wide current tool or ink mode.
enum class DrawToolKind : int32_t {
    Select = 0,
    Line = 1,
    Rectangle = 2,
    RoundRectangle = 3,
    Ellipse = 4,
    Polygon = 5,
    Text = 6,
    Ink = 10,
    InkSelect = 11,
    InkErase = 12,
};

inline bool IsInkMode(DrawToolKind kind)
{
    return kind == DrawToolKind::Ink || kind == DrawToolKind::InkSelect || kind == DrawToolKind::InkErase;
}

class IInkDrawingLayer
{
  public:
    enum class Mouse { Down, Move, Up, DoubleClick };
    enum class InsertResult { Cancelled, Inserted, Failed };

    // Tools.
    virtual DrawToolKind GetCurrentToolKind() const = 0;
    virtual void SetCurrentToolKind(DrawToolKind kind) = 0;
    // The tool of the current kind takes a mouse message at a document point (window point plus
    // the scroll offset); nothing happens in the ink modes.
    virtual void ToolMouse(Mouse message, CInkControl& view, QPoint documentPoint, Qt::KeyboardModifiers keys) = 0;
    // The selection tool is dragging objects.
    virtual bool IsMovingObjects() const = 0;
    // The polygon tool forgets the polygon it is drawing.
    virtual void ForgetPolygonInProgress() = 0;

    // The current drawing: the drawing of `note` shown in `window`, or none (null note).
    virtual void SetCurrentDrawing(CTaskNote* note, QWidget* window) = 0;
    virtual bool HasCurrentDrawing() const = 0;
    virtual void SetScrollOffset(int offset) = 0;
    virtual bool IsModified() const = 0;
    virtual void SetModifiedFlag(bool modified) = 0;
    // Paints the drawing in document coordinates (the painter already translated by the scroll
    // offset); selection marks for the view's selection unless rendering for a picture.
    virtual void Draw(QPainter& painter, CInkControl& view, bool forPicture) = 0;
    // The box of all objects in document pixels; null without objects.
    virtual QRect GetObjectsExtent() const = 0;

    // Objects of the current drawing, bottom first.
    virtual std::vector<DrawingObject> GetObjects() const = 0;
    virtual std::vector<DrawingObject> ObjectsIntersecting(const QRect& documentRect) const = 0;
    // Moves an object of the current drawing to a place in its list (0 is the bottom).
    virtual void MoveToIndex(DrawingObject object, size_t index) = 0;
    // Takes an object out of the current drawing and destroys it.
    virtual void Remove(DrawingObject object) = 0;
    // A copy that belongs to no drawing, until added or destroyed.
    virtual DrawingObject Clone(DrawingObject object) = 0;
    // Puts an object that belongs to no drawing on top of the current drawing.
    virtual void Add(DrawingObject object) = 0;
    // Destroys an object that belongs to no drawing.
    virtual void Destroy(DrawingObject object) = 0;
    virtual void MoveBy(DrawingObject object, QPoint delta) = 0;

    virtual bool CanFill(DrawingObject object) const = 0;
    virtual bool CanOutline(DrawingObject object) const = 0;
    // Null for an object without fill or outline.
    virtual std::optional<COLORREF> GetFillColor(DrawingObject object) const = 0;
    virtual std::optional<COLORREF> GetLineColor(DrawingObject object) const = 0;
    virtual void SetFillColor(DrawingObject object, std::optional<COLORREF> colour) = 0;
    virtual void SetLineColor(DrawingObject object, std::optional<COLORREF> colour) = 0;

    // The tiled picture behind the current drawing.
    virtual bool HasBackground() const = 0;
    virtual void SetBackground(const QImage& picture) = 0;
    virtual void RemoveBackground() = 0;

    // A picture object at a document rectangle, added on top of the current drawing.
    virtual DrawingObject AddPicture(const QRect& documentRect, const QImage& picture) = 0;
    // A file embedded at a document point by the drawing layer's rule for files (opened only after
    // a confirmation, executables never); None and a reason when it cannot be embedded.
    virtual DrawingObject EmbedFile(QPoint documentPoint, const QString& path, QString* error) = 0;
    // Asks the user for an object to insert and adds it to the current drawing.
    virtual InsertResult InsertObject(QWidget* parent, DrawingObject* inserted) = 0;

  protected:
    ~IInkDrawingLayer() = default;
};
