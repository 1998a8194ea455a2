/*
 * A comment hands out a shape object over the same shared comment record, so sizing the shape
 * resizes the comment stored in the cell. Sizes are read as stored and are set only above 0 and up
 * to kMaxBoxPoints.
 */
#include "standins/excel/CCellComment.h"

using namespace bn::standins::excel;

namespace
{

// Larger boxes than this cannot be stored.
constexpr double kMaxBoxPoints = 40000;

} // namespace

HRESULT CComment::get_Shape(Shape** shape)
{
    if (!shape) return E_POINTER;
    *shape = nullptr;
    return bn::com::createInstance<CShape>(IID_Shape, reinterpret_cast<void**>(shape), m_document, m_comment);
}

HRESULT CShape::get_Height(double* height)
{
    if (!height) return E_POINTER;
    *height = m_comment->height;
    return S_OK;
}

HRESULT CShape::put_Height(double height)
{
    // The test is negated so that NaN is refused along with 0 and negative values, since every
    // comparison with NaN is false.
    if (!(height > 0 && height <= kMaxBoxPoints)) return fail(E_INVALIDARG, "the box has no such height");
    m_comment->height = height;
    return S_OK;
}

HRESULT CShape::get_Width(double* width)
{
    if (!width) return E_POINTER;
    *width = m_comment->width;
    return S_OK;
}

HRESULT CShape::put_Width(double width)
{
    if (!(width > 0 && width <= kMaxBoxPoints)) return fail(E_INVALIDARG, "the box has no such width");
    m_comment->width = width;
    return S_OK;
}
