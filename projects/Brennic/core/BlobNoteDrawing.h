// The drawing of a note while no drawing editor is installed: the VectorGraphicsData blob is kept
// as it was read. Only its leading count is looked at, for the number of objects.
#pragma once
#include "Brennic/core/INoteDrawing.h"

class BlobNoteDrawing final : public INoteDrawing {
public:
    LONG GetObjectCount() const override;
    bool HasContent() const override { return !m_blob.empty(); }
    bool IsModified() const override { return m_modified; }
    void SetModifiedFlag(bool modified) override { m_modified = modified; }
    void SaveObjects(std::vector<BYTE>& file) const override;
    void LoadObjects(std::span<const BYTE> file) override;
    void CopyObjectsTo(INoteDrawing& other) const override;

private:
    std::vector<BYTE> m_blob;  // empty: a drawing without objects
    bool m_modified = false;
};
