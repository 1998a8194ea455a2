#include "Brennic/notes/CDrawOleObj.h"

#include "Brennic/notes/DrawPainting.h"
#include "Brennic/notes/VectorGraphicsData.h"

#include <QPainter>

CDrawOleObj::CDrawOleObj(const DrawRect& position) : CDrawObj(position) {}

CDrawOleObj::CDrawOleObj(const CDrawOleObj& other) : CDrawObj(other), m_extent(other.m_extent)
{
    if (other.m_pClientItem) SetClientItem(other.m_pClientItem->Clone());
}

CDrawOleObj::~CDrawOleObj() = default;

std::unique_ptr<CDrawOleObj> CDrawOleObj::CreateFromFile(const std::filesystem::path& path, DrawPoint point,
                                                         std::u16string* error)
{
    std::unique_ptr<CDrawItem> item = CDrawItem::FromFile(path, error);
    if (!item) return nullptr;
    auto object = std::make_unique<CDrawOleObj>(DrawRect{point.x, point.y, point.x, point.y});
    object->SetClientItem(std::move(item));
    object->m_pClientItem->UpdateExtent();
    return object;
}

void CDrawOleObj::SetClientItem(std::unique_ptr<CDrawItem> item)
{
    m_pClientItem = std::move(item);
    if (m_pClientItem) m_pClientItem->SetDrawObj(this);
}

void CDrawOleObj::SetExtent(DrawSize extent, const DrawRect& position)
{
    m_extent = extent;
    m_position = position;
    MarkModified();
}

void CDrawOleObj::WriteTo(VgdWriter& file) const
{
    file.Kind(DrawRecordKind::Embedded);
    CDrawObj::WriteTo(file);
    file.Long(m_extent.cx);
    file.Long(m_extent.cy);
    file.Bytes(m_pClientItem ? m_pClientItem->GetPayload() : std::vector<BYTE>());
}

void CDrawOleObj::ReadFrom(VgdReader& file)
{
    CDrawObj::ReadFrom(file);
    m_extent.cx = ClampDrawCoordinate(file.Long());
    m_extent.cy = ClampDrawCoordinate(file.Long());
    SetClientItem(CDrawItem::FromPayload(file.Bytes()));
}

void CDrawOleObj::Draw(QPainter& dc) const
{
    if (!m_pClientItem) return;
    m_pClientItem->Draw(dc, ToQRect(m_position.Normalized().Offset(0, -ScrollOffset())));
}

std::unique_ptr<CDrawObj> CDrawOleObj::Clone() const
{
    return std::unique_ptr<CDrawOleObj>(new CDrawOleObj(*this));
}

void CDrawOleObj::OpenEditor(IDrawView* view)
{
    if (m_pClientItem) m_pClientItem->Open(view);
}
