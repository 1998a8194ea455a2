// An embedded object: a frame holding a CDrawItem, sized after the extent the item reports.
#pragma once
#include "Brennic/notes/CDrawItem.h"
#include "Brennic/notes/CDrawObj.h"

#include <filesystem>

class CDrawOleObj : public CDrawObj {
public:
    explicit CDrawOleObj(const DrawRect& position = {});
    ~CDrawOleObj() override;

    // An object at the empty rectangle at `point` holding the file, sized after its extent; null,
    // with the reason in `error`, when the file cannot be embedded.
    static std::unique_ptr<CDrawOleObj> CreateFromFile(const std::filesystem::path& path, DrawPoint point,
                                                       std::u16string* error);

    void WriteTo(VgdWriter& file) const override;
    void ReadFrom(VgdReader& file) override;
    void Draw(QPainter& dc) const override;
    std::unique_ptr<CDrawObj> Clone() const override;
    void OpenEditor(IDrawView* view) override;
    bool CanFill() const override { return false; }
    bool CanOutline() const override { return false; }

    CDrawItem* GetClientItem() const { return m_pClientItem.get(); }
    void SetClientItem(std::unique_ptr<CDrawItem> item);
    // The item's last reported extent in hundredths of a millimetre; (0, 0) for a new object.
    DrawSize GetExtent() const { return m_extent; }
    // Called by the item when its extent changed.
    void SetExtent(DrawSize extent, const DrawRect& position);

private:
    CDrawOleObj(const CDrawOleObj& other);

    std::unique_ptr<CDrawItem> m_pClientItem;
    DrawSize m_extent;
};
