// The vector drawing of a note as the model sees it. The note editors implement the drawing and
// install a factory for it; until then BlobNoteDrawing keeps the drawing's bytes unread, so a
// drawing loaded from a document is written back unchanged.
#pragma once
#include "Brennic/core/ModelHook.h"
#include "platform/com/Types.h"

#include <memory>
#include <span>
#include <vector>

class INoteDrawing {
public:
    virtual ~INoteDrawing() = default;
    // Drawing objects in the drawing; the background object is not counted.
    virtual LONG GetObjectCount() const = 0;
    // Whether there is anything to store: objects, a background picture, bytes kept unread.
    virtual bool HasContent() const = 0;
    virtual bool IsModified() const = 0;
    virtual void SetModifiedFlag(bool modified) = 0;
    // Appends the drawing as a VectorGraphicsData blob: a 32-bit count of the objects plus one,
    // each object's record, then the background object's record.
    virtual void SaveObjects(std::vector<BYTE>& file) const = 0;
    // Empties the drawing and reads the objects of a VectorGraphicsData blob; an empty blob leaves
    // the drawing empty.
    virtual void LoadObjects(std::span<const BYTE> file) = 0;
    // Replaces the objects of `other` by copies of these. The copy is no edit: `other` is left
    // unmodified, so the notes pane does not take it for one.
    virtual void CopyObjectsTo(INoteDrawing& other) const = 0;
};

class INoteDrawingFactory {
public:
    virtual std::unique_ptr<INoteDrawing> CreateDrawing() = 0;

protected:
    ~INoteDrawingFactory() = default;
};

template <> INoteDrawingFactory& ModelHook<INoteDrawingFactory>::Default();
