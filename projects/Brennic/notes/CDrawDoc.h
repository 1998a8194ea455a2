// The vector drawing of one note: the objects from bottom-most to top-most, owned by the
// document, and one background picture. The note holds it through INoteDrawing; the ink control
// shows the program-wide CurrentDrawDoc and paints it through Draw.
//
// A blob that does not read as a drawing is not shown, and is kept and written back byte for byte
// until the drawing is edited, so a note never loses a drawing this program cannot read.
#pragma once
#include "Brennic/core/INoteDrawing.h"
#include "Brennic/notes/CDrawBackGroundImage.h"
#include "Brennic/notes/CDrawObj.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class IDrawView;
class QPainter;

class CDrawDoc final : public INoteDrawing {
public:
    CDrawDoc();
    ~CDrawDoc() override;
    CDrawDoc(const CDrawDoc&) = delete;
    CDrawDoc& operator=(const CDrawDoc&) = delete;

    // INoteDrawing
    LONG GetObjectCount() const override { return LONG(m_objects.size()); }
    bool HasContent() const override;
    bool IsModified() const override { return m_bModified; }
    void SetModifiedFlag(bool modified) override { m_bModified = modified; }
    void SaveObjects(std::vector<BYTE>& file) const override;
    void LoadObjects(std::span<const BYTE> file) override;
    void CopyObjectsTo(INoteDrawing& other) const override;

    // Puts `object` on top and returns it; the document owns it.
    CDrawObj* Add(std::unique_ptr<CDrawObj> object);
    // Takes `object` out of the list and hands it back (null when it is not in the list).
    std::unique_ptr<CDrawObj> Remove(CDrawObj* object);
    // The top-most object that meets the pixel at `point`.
    CDrawObj* ObjectAtPoint(DrawPoint point) const;
    // The background, then every object; the objects the view has selected get their marks unless
    // the document renders for a bitmap.
    void Draw(QPainter& dc, const IDrawView* view) const;
    // The union of the normalised positions; (0, 0, 0, 0) for no objects.
    DrawRect GetObjectsExtent() const;
    void DeleteAllObjects();
    // Replaces the objects of `target` by copies of these, in order; the background stays.
    void CopyObjectsTo(CDrawDoc& target) const;

    const std::vector<std::unique_ptr<CDrawObj>>& GetObjects() const { return m_objects; }
    // Position in the list (0 = bottom-most), or -1.
    int IndexOf(const CDrawObj* object) const;
    // Moves `object` to list position `index` (clamped).
    void MoveObjectTo(CDrawObj* object, int index);

    // Painting for a bitmap: no scroll offset and no selection marks.
    void SetRenderMode(bool render) { m_bRenderMode = render; }
    void SetScrollOffset(LONG offset) { m_nScrollOffset = offset; }
    LONG GetScrollOffset() const { return m_nScrollOffset; }
    // The offset painting subtracts from y: the scroll offset, or 0 while rendering.
    LONG GetPaintOffset() const { return m_bRenderMode ? 0 : m_nScrollOffset; }
    // The size of the window that shows the drawing; the background is tiled over it.
    void SetWindowSize(DrawSize size) { m_windowSize = size; }
    DrawSize GetWindowSize() const { return m_windowSize; }
    // Replaces the background picture; a null picture removes it.
    void SetBackgroundImage(DrawPicture picture);
    const CDrawBackGroundImage& GetBackground() const { return *m_pBackground; }

    // True while the document holds a blob it could not read (shown empty, written back as read).
    bool HasUnreadableData() const { return m_unreadable.has_value(); }
    // Why the last load refused its blob; empty after a good load.
    const std::string& GetLoadError() const { return m_loadError; }

    // An object of this document changed: the document is modified and is from now on what is
    // stored, instead of a blob it could not read.
    void OnObjectChanged();

private:
    std::vector<std::unique_ptr<CDrawObj>> m_objects;  // first = bottom-most
    bool m_bRenderMode = false;
    std::unique_ptr<CDrawBackGroundImage> m_pBackground;
    LONG m_nScrollOffset = 0;
    DrawSize m_windowSize;
    bool m_bModified = false;
    std::optional<std::vector<BYTE>> m_unreadable;
    std::string m_loadError;
};

// The drawing the ink control edits; null until the notes pane first shows a topic.
extern CDrawDoc* CurrentDrawDoc;

// Makes notes hold CDrawDoc drawings from now on (the program calls it once at start-up).
void InstallDrawDocFactory();
