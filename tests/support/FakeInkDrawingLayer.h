// A drawing layer for the ink control's tests: objects are rectangles or pictures with a fill and
// an outline, kept in a list bottom first; tool mouse messages are recorded, not acted on.
#pragma once
#include "Brennic/notes/IInkDrawingLayer.h"

#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <map>

namespace bn::test
{

class FakeInkDrawingLayer : public IInkDrawingLayer
{
  public:
    struct Object {
        QRect rect;
        bool picture = false;
        std::optional<COLORREF> fill = 0xFFFFFF;
        std::optional<COLORREF> line = 0;
    };
    struct ToolCall {
        Mouse message;
        QPoint point;
    };

    DrawToolKind GetCurrentToolKind() const override { return kind; }
    void SetCurrentToolKind(DrawToolKind k) override { kind = k; }
    void ToolMouse(Mouse message, CInkControl&, QPoint point, Qt::KeyboardModifiers) override
    {
        toolCalls.push_back({message, point});
    }
    bool IsMovingObjects() const override { return false; }
    void ForgetPolygonInProgress() override { ++forgotPolygon; }

    void SetCurrentDrawing(CTaskNote* n, QWidget*) override { note = n; }
    bool HasCurrentDrawing() const override { return note != nullptr; }
    void SetScrollOffset(int offset) override { scroll = offset; }
    bool IsModified() const override { return modified; }
    void SetModifiedFlag(bool m) override { modified = m; }
    void Draw(QPainter& painter, CInkControl&, bool) override
    {
        for (const DrawingObject o : document) {
            const Object& obj = objects.at(o);
            if (obj.fill)
                painter.fillRect(obj.rect, QColor(int(*obj.fill & 0xFF), int((*obj.fill >> 8) & 0xFF),
                                                  int((*obj.fill >> 16) & 0xFF)));
        }
    }
    QRect GetObjectsExtent() const override
    {
        QRect r;
        for (const DrawingObject o : document)
            r |= objects.at(o).rect;
        return r;
    }

    std::vector<DrawingObject> GetObjects() const override { return document; }
    std::vector<DrawingObject> ObjectsIntersecting(const QRect& rect) const override
    {
        std::vector<DrawingObject> hits;
        for (const DrawingObject o : document)
            if (objects.at(o).rect.intersects(rect)) hits.push_back(o);
        return hits;
    }
    void MoveToIndex(DrawingObject o, size_t index) override
    {
        std::erase(document, o);
        document.insert(document.begin() + std::ptrdiff_t(std::min(index, document.size())), o);
    }
    void Remove(DrawingObject o) override
    {
        std::erase(document, o);
        objects.erase(o);
    }
    DrawingObject Clone(DrawingObject o) override { return make(objects.at(o)); }
    void Add(DrawingObject o) override { document.push_back(o); }
    void Destroy(DrawingObject o) override { objects.erase(o); }
    void MoveBy(DrawingObject o, QPoint delta) override { objects.at(o).rect.translate(delta); }

    bool CanFill(DrawingObject o) const override { return !objects.at(o).picture; }
    bool CanOutline(DrawingObject o) const override { return !objects.at(o).picture; }
    std::optional<COLORREF> GetFillColor(DrawingObject o) const override { return objects.at(o).fill; }
    std::optional<COLORREF> GetLineColor(DrawingObject o) const override { return objects.at(o).line; }
    void SetFillColor(DrawingObject o, std::optional<COLORREF> c) override { objects.at(o).fill = c; }
    void SetLineColor(DrawingObject o, std::optional<COLORREF> c) override { objects.at(o).line = c; }

    bool HasBackground() const override { return !background.isNull(); }
    void SetBackground(const QImage& picture) override { background = picture; }
    void RemoveBackground() override { background = QImage(); }

    DrawingObject AddPicture(const QRect& rect, const QImage&) override
    {
        const DrawingObject o = make({rect, true, std::nullopt, std::nullopt});
        document.push_back(o);
        return o;
    }
    DrawingObject EmbedFile(QPoint point, const QString& path, QString* error) override
    {
        embedded.push_back(path);
        if (!embedSucceeds) {
            if (error) *error = QStringLiteral("refused");
            return DrawingObject::None;
        }
        const DrawingObject o = make({QRect(point, QSize(32, 32)), false});
        document.push_back(o);
        return o;
    }
    InsertResult InsertObject(QWidget*, DrawingObject* inserted) override
    {
        *inserted = make({QRect(10, 40, 32, 32), false});
        document.push_back(*inserted);
        return InsertResult::Inserted;
    }

    // A rectangle on top of the drawing.
    DrawingObject AddRect(const QRect& rect)
    {
        const DrawingObject o = make({rect, false});
        document.push_back(o);
        return o;
    }
    DrawingObject make(const Object& obj)
    {
        const DrawingObject o{++next};
        objects[o] = obj;
        return o;
    }

    DrawToolKind kind = DrawToolKind::Select;
    CTaskNote* note = nullptr;
    int scroll = 0;
    bool modified = false;
    int forgotPolygon = 0;
    bool embedSucceeds = true;
    std::map<DrawingObject, Object> objects;
    std::vector<DrawingObject> document;
    std::vector<ToolCall> toolCalls;
    std::vector<QString> embedded;
    QImage background;
    std::uintptr_t next = 0;
};

} // namespace bn::test
