#include "Brennic/core/BlobNoteDrawing.h"

#include <cstdint>

LONG BlobNoteDrawing::GetObjectCount() const
{
    if (m_blob.size() < 4) return 0;
    // The blob starts with a little-endian 32-bit count of the objects plus the background.
    const uint32_t count = uint32_t(m_blob[0]) | uint32_t(m_blob[1]) << 8 | uint32_t(m_blob[2]) << 16 |
                           uint32_t(m_blob[3]) << 24;
    if (count == 0) return 0;
    return count - 1 > 0x7FFFFFFFu ? 0x7FFFFFFF : LONG(count - 1);
}

void BlobNoteDrawing::SaveObjects(std::vector<BYTE>& file) const
{
    file.insert(file.end(), m_blob.begin(), m_blob.end());
}

void BlobNoteDrawing::LoadObjects(std::span<const BYTE> file)
{
    m_blob.assign(file.begin(), file.end());
}

void BlobNoteDrawing::CopyObjectsTo(INoteDrawing& other) const
{
    other.LoadObjects(m_blob);
    other.SetModifiedFlag(false);
}

namespace {

class BlobDrawingFactory final : public INoteDrawingFactory {
public:
    std::unique_ptr<INoteDrawing> CreateDrawing() override { return std::make_unique<BlobNoteDrawing>(); }
};

} // namespace

template <> INoteDrawingFactory& ModelHook<INoteDrawingFactory>::Default()
{
    static BlobDrawingFactory factory;
    return factory;
}
