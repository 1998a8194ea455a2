// The content of an embedded object: a file held in the drawing with its name and bytes, shown as
// an icon with the name and opened with the desktop's default application after the user agrees.
// Programs and scripts are never started. A payload that another program stored (not in our own
// layout) is kept byte for byte and shown as an empty frame.
#pragma once
#include "Brennic/notes/DrawGeometry.h"

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CDrawOleObj;
class IDrawView;
class QPainter;
class QRect;

class CDrawItem {
public:
    // The largest file that is embedded.
    static constexpr std::uintmax_t MaxFileSize = 64u << 20;

    // The file at `path`; null, with the reason in `error`, when it cannot be read or is too large.
    static std::unique_ptr<CDrawItem> FromFile(const std::filesystem::path& path, std::u16string* error);
    // The bytes stored in a drawing: our own layout, or a foreign payload kept as it is.
    static std::unique_ptr<CDrawItem> FromPayload(std::vector<BYTE> payload);
    std::unique_ptr<CDrawItem> Clone() const;

    // The bytes to store: the same bytes that were read for a foreign payload.
    std::vector<BYTE> GetPayload() const;
    bool IsForeign() const { return m_bForeign; }
    const std::u16string& GetFileName() const { return m_fileName; }
    std::span<const BYTE> GetData() const { return m_data; }
    // A program or script, by its name or its first bytes.
    bool IsRunnable() const;

    // The size the item shows itself at, in hundredths of a millimetre; false when it cannot tell.
    bool GetExtent(DrawSize& extent) const;
    // Sizes the object after the item's extent; false when nothing changed.
    bool UpdateExtent();
    void Draw(QPainter& dc, const QRect& box) const;
    // Asks, then hands a copy of the file to the desktop. Refuses foreign payloads and programs.
    void Open(IDrawView* view) const;

    CDrawOleObj* GetDrawObj() const { return m_pDrawObj; }
    void SetDrawObj(CDrawOleObj* object) { m_pDrawObj = object; }

private:
    CDrawItem() = default;

    CDrawOleObj* m_pDrawObj = nullptr;  // the object that owns this item
    bool m_bForeign = false;
    std::vector<BYTE> m_foreign;  // a foreign payload as read
    std::u16string m_fileName;
    std::vector<BYTE> m_data;
};
