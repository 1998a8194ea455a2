#include "Brennic/notes/CDrawDoc.h"

#include "Brennic/notes/CDrawImage.h"
#include "Brennic/notes/CDrawOleObj.h"
#include "Brennic/notes/CDrawPoly.h"
#include "Brennic/notes/CDrawRect.h"
#include "Brennic/notes/CTextObj.h"
#include "Brennic/notes/IDrawView.h"
#include "Brennic/notes/VectorGraphicsData.h"

#include <QPainter>
#include <QtGlobal>
#include <algorithm>
#include <new>

CDrawDoc* CurrentDrawDoc = nullptr;

CDrawDoc::CDrawDoc() : m_pBackground(std::make_unique<CDrawBackGroundImage>())
{
    m_pBackground->SetDocument(this);
}

CDrawDoc::~CDrawDoc()
{
    if (CurrentDrawDoc == this) CurrentDrawDoc = nullptr;
}

void CDrawDoc::OnObjectChanged()
{
    m_bModified = true;
    m_unreadable.reset();
}

CDrawObj* CDrawDoc::Add(std::unique_ptr<CDrawObj> object)
{
    if (!object) return nullptr;
    object->SetDocument(this);
    m_objects.push_back(std::move(object));
    OnObjectChanged();
    return m_objects.back().get();
}

std::unique_ptr<CDrawObj> CDrawDoc::Remove(CDrawObj* object)
{
    const auto it = std::find_if(m_objects.begin(), m_objects.end(), [&](const auto& o) { return o.get() == object; });
    if (it == m_objects.end()) return nullptr;
    std::unique_ptr<CDrawObj> removed = std::move(*it);
    m_objects.erase(it);
    OnObjectChanged();
    return removed;
}

CDrawObj* CDrawDoc::ObjectAtPoint(DrawPoint point) const
{
    const DrawRect pixel{point.x, point.y, point.x + 1, point.y + 1};
    for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it)
        if ((*it)->Intersects(pixel)) return it->get();
    return nullptr;
}

void CDrawDoc::Draw(QPainter& dc, const IDrawView* view) const
{
    dc.save();
    m_pBackground->Draw(dc);
    dc.restore();
    for (const auto& object : m_objects) {
        dc.save();
        object->Draw(dc);
        dc.restore();
        if (view && !m_bRenderMode && view->IsSelected(object.get())) {
            dc.save();
            object->DrawSelectionMarks(dc, 1);
            dc.restore();
        }
    }
}

DrawRect CDrawDoc::GetObjectsExtent() const
{
    if (m_objects.empty()) return {};
    // Lines along an axis have no area but still take room, so every position counts.
    DrawRect extent = m_objects.front()->GetPosition().Normalized();
    for (const auto& object : m_objects) {
        const DrawRect r = object->GetPosition().Normalized();
        extent = {std::min(extent.left, r.left), std::min(extent.top, r.top), std::max(extent.right, r.right),
                  std::max(extent.bottom, r.bottom)};
    }
    return extent;
}

void CDrawDoc::DeleteAllObjects()
{
    m_objects.clear();
}

int CDrawDoc::IndexOf(const CDrawObj* object) const
{
    for (size_t i = 0; i < m_objects.size(); ++i)
        if (m_objects[i].get() == object) return int(i);
    return -1;
}

void CDrawDoc::MoveObjectTo(CDrawObj* object, int index)
{
    const int from = IndexOf(object);
    if (from < 0) return;
    const int to = std::clamp(index, 0, int(m_objects.size()) - 1);
    if (from == to) return;
    std::unique_ptr<CDrawObj> moving = std::move(m_objects[size_t(from)]);
    m_objects.erase(m_objects.begin() + from);
    m_objects.insert(m_objects.begin() + to, std::move(moving));
    OnObjectChanged();
}

void CDrawDoc::CopyObjectsTo(CDrawDoc& target) const
{
    if (&target == this) return;
    if (m_unreadable) {
        target.LoadObjects(*m_unreadable);
    } else {
        target.DeleteAllObjects();
        for (const auto& object : m_objects)
            target.Add(object->Clone());
        target.m_unreadable.reset();
    }
    // The copy is a stored drawing (an undo brings it back), not an edit made in the notes pane.
    target.m_bModified = false;
}

void CDrawDoc::CopyObjectsTo(INoteDrawing& other) const
{
    if (auto* target = dynamic_cast<CDrawDoc*>(&other)) {
        CopyObjectsTo(*target);
        return;
    }
    std::vector<BYTE> blob;
    SaveObjects(blob);
    other.LoadObjects(blob);
    other.SetModifiedFlag(false);
}

void CDrawDoc::SetBackgroundImage(DrawPicture picture)
{
    m_pBackground->SetImage(std::move(picture));
}

bool CDrawDoc::HasContent() const
{
    return m_unreadable || !m_objects.empty() || !m_pBackground->GetImage().IsNull();
}

void CDrawDoc::SaveObjects(std::vector<BYTE>& file) const
{
    if (m_unreadable) {
        file.insert(file.end(), m_unreadable->begin(), m_unreadable->end());
        return;
    }
    VgdWriter writer(file);
    writer.Long(LONG(m_objects.size() + 1));
    for (const auto& object : m_objects)
        object->WriteTo(writer);
    m_pBackground->WriteTo(writer);
}

namespace {

std::unique_ptr<CDrawObj> MakeObject(LONG kind)
{
    switch (DrawRecordKind(kind)) {
    case DrawRecordKind::Shape: return std::make_unique<CDrawRect>();
    case DrawRecordKind::TextBox: return std::make_unique<CTextObj>(DrawPoint{}, std::u16string());
    case DrawRecordKind::Polygon: return std::make_unique<CDrawPoly>();
    case DrawRecordKind::Picture: return std::make_unique<CDrawImage>(DrawRect{}, DrawPicture());
    case DrawRecordKind::Embedded: return std::make_unique<CDrawOleObj>();
    default: throw DrawDataError("unknown record kind " + std::to_string(kind));
    }
}

} // namespace

void CDrawDoc::LoadObjects(std::span<const BYTE> file)
{
    DeleteAllObjects();
    m_unreadable.reset();
    m_loadError.clear();
    if (file.empty()) return;

    // Everything is read aside first, so a blob refused halfway changes nothing but the list.
    std::vector<std::unique_ptr<CDrawObj>> objects;
    std::unique_ptr<CDrawBackGroundImage> background;
    try {
        VgdReader reader(file);
        const LONG count = reader.Long();
        if (count < 0) throw DrawDataError("record count " + std::to_string(count));
        // The count is never trusted for room: a blob that ends early simply has fewer records.
        for (LONG i = 0; i < count && !reader.AtEnd(); ++i) {
            if (background) throw DrawDataError("a record follows the background record");
            const LONG kind = reader.Long();
            if (kind == LONG(DrawRecordKind::Background)) {
                background = std::make_unique<CDrawBackGroundImage>();
                background->ReadFrom(reader);
                continue;
            }
            std::unique_ptr<CDrawObj> object = MakeObject(kind);
            object->ReadFrom(reader);
            objects.push_back(std::move(object));
        }
        if (!reader.AtEnd())
            throw DrawDataError(std::to_string(reader.Remaining()) + " bytes after the last of " +
                                std::to_string(count) + " records");
    } catch (const DrawDataError& e) {
        m_loadError = e.what();
    } catch (const std::bad_alloc&) {
        m_loadError = "out of memory";
    }
    if (!m_loadError.empty()) {
        qWarning("A note's drawing cannot be read and is kept unchanged: %s", m_loadError.c_str());
        m_unreadable.emplace(file.begin(), file.end());
        m_bModified = false;
        return;
    }
    for (auto& object : objects)
        Add(std::move(object));
    if (background) {
        background->SetDocument(this);
        m_pBackground = std::move(background);
    }
    // What was read is the note as stored; only an edit afterwards is a change.
    m_bModified = false;
}

namespace {

class DrawDocFactory final : public INoteDrawingFactory {
public:
    std::unique_ptr<INoteDrawing> CreateDrawing() override { return std::make_unique<CDrawDoc>(); }
};

} // namespace

void InstallDrawDocFactory()
{
    static DrawDocFactory factory;
    ModelHook<INoteDrawingFactory>::Install(&factory);
}
