#include "Brennic/notes/CDrawItem.h"

#include "Brennic/core/MakeUniqueName.h"
#include "Brennic/core/TempCopies.h"
#include "common/AttachmentTempFolder.h"
#include "Brennic/core/IAttachmentOpener.h"
#include "Brennic/notes/CDrawOleObj.h"
#include "Brennic/notes/DrawTranslate.h"
#include "Brennic/notes/IDrawView.h"
#include "Brennic/notes/VectorGraphicsData.h"
#include "platform/com/Bstr.h"
#include "platform/win/FileIo.h"
#include "platform/win/Folders.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace {

// Our payload: a tag, a layout number, the file name and the file's bytes.
constexpr std::array<BYTE, 4> Tag{'B', 'N', 'E', 'F'};
constexpr LONG Layout = 1;

// The size an embedded file shows itself at: 100 x 70 pixels, in hundredths of a millimetre at the
// 254 per 10 pixels that sizing uses.
constexpr DrawSize PresentationExtent{2540, 1778};

bool HasRunnableName(const std::u16string& name)
{
    static const char* const extensions[] = {
        "exe", "com", "bat", "cmd", "scr", "pif", "msi", "msp", "cpl", "hta", "vb", "vbs", "vbe", "js", "jse",
        "wsf", "wsh", "ps1", "psm1", "lnk", "reg", "jar", "sh", "bash", "zsh", "csh", "ksh", "fish", "py", "pyw",
        "pl", "rb", "php", "desktop", "appimage", "run", "bin", "command", "out", "elf", "so", "deb", "rpm", "apk"};
    const QString suffix = QFileInfo(QString::fromStdU16String(name)).suffix().toLower();
    if (suffix.isEmpty()) return false;
    return std::any_of(std::begin(extensions), std::end(extensions),
                       [&](const char* e) { return suffix == QLatin1String(e); });
}

bool HasRunnableContent(std::span<const BYTE> data)
{
    auto startsWith = [&](std::string_view magic) {
        return data.size() >= magic.size() && std::equal(magic.begin(), magic.end(), data.begin(),
                                                         [](char a, BYTE b) { return BYTE(a) == b; });
    };
    return startsWith("#!") || startsWith("\x7f" "ELF") || startsWith("MZ") || startsWith("[Desktop Entry]");
}

} // namespace

std::unique_ptr<CDrawItem> CDrawItem::FromFile(const std::filesystem::path& path, std::u16string* error)
{
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || !std::filesystem::is_regular_file(path, ec)) {
        if (error) *error = DrawTranslate(u"sEmbedReadFailed", path.filename().u16string());
        return nullptr;
    }
    if (size > MaxFileSize) {
        if (error) *error = DrawTranslate(u"sEmbedTooLarge", path.filename().u16string());
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<BYTE> data(static_cast<size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(data.data()), std::streamsize(data.size()))) {
        if (error) *error = DrawTranslate(u"sEmbedReadFailed", path.filename().u16string());
        return nullptr;
    }
    auto item = std::unique_ptr<CDrawItem>(new CDrawItem);
    item->m_fileName = path.filename().u16string();
    item->m_data = std::move(data);
    return item;
}

std::unique_ptr<CDrawItem> CDrawItem::FromPayload(std::vector<BYTE> payload)
{
    auto item = std::unique_ptr<CDrawItem>(new CDrawItem);
    if (payload.size() >= Tag.size() && std::equal(Tag.begin(), Tag.end(), payload.begin())) {
        try {
            VgdReader reader(std::span<const BYTE>(payload).subspan(Tag.size()));
            if (reader.Long() == Layout) {
                std::u16string name = reader.String();
                std::vector<BYTE> data = reader.Bytes();
                if (reader.AtEnd()) {
                    item->m_fileName = std::move(name);
                    item->m_data = std::move(data);
                    return item;
                }
            }
        } catch (const DrawDataError&) {
        }
    }
    // Not ours (another program's container, or damaged): kept exactly as it came.
    item->m_bForeign = true;
    item->m_foreign = std::move(payload);
    return item;
}

std::unique_ptr<CDrawItem> CDrawItem::Clone() const
{
    auto copy = std::unique_ptr<CDrawItem>(new CDrawItem(*this));
    copy->m_pDrawObj = nullptr;
    return copy;
}

std::vector<BYTE> CDrawItem::GetPayload() const
{
    if (m_bForeign) return m_foreign;
    std::vector<BYTE> payload(Tag.begin(), Tag.end());
    VgdWriter writer(payload);
    writer.Long(Layout);
    writer.String(m_fileName);
    writer.Bytes(m_data);
    return payload;
}

bool CDrawItem::IsRunnable() const
{
    return HasRunnableName(m_fileName) || HasRunnableContent(m_data);
}

bool CDrawItem::GetExtent(DrawSize& extent) const
{
    if (m_bForeign) return false;
    extent = PresentationExtent;
    return true;
}

bool CDrawItem::UpdateExtent()
{
    if (!m_pDrawObj) return false;
    DrawSize size;
    if (!GetExtent(size) || size == m_pDrawObj->GetExtent()) return false;
    const DrawSize old = m_pDrawObj->GetExtent();
    DrawRect r = m_pDrawObj->GetPosition();
    if (old.cx == 0 || old.cy == 0) {
        // A new object (or one whose extent was never known): its size comes from the extent alone.
        r.right = r.left + LONG((long long)size.cx * 10 / 254);
        r.bottom = r.top + LONG((long long)size.cy * 10 / 254);
    } else {
        r.right = r.left + LONG((long long)r.Width() * size.cx / old.cx);
        r.bottom = r.top + LONG((long long)r.Height() * size.cy / old.cy);
    }
    m_pDrawObj->SetExtent(size, r);
    return true;
}

void CDrawItem::Draw(QPainter& dc, const QRect& box) const
{
    dc.save();
    dc.setClipRect(box, Qt::IntersectClip);
    if (!m_bForeign) {
        // A page with a folded corner above the file name.
        const int w = 28, h = 34, fold = 9;
        const int x = box.center().x() - w / 2, y = box.top() + 6;
        QPainterPath page;
        page.moveTo(x, y);
        page.lineTo(x + w - fold, y);
        page.lineTo(x + w, y + fold);
        page.lineTo(x + w, y + h);
        page.lineTo(x, y + h);
        page.closeSubpath();
        dc.setPen(QPen(QColor(90, 90, 90), 1));
        dc.setBrush(QColor(250, 250, 250));
        dc.drawPath(page);
        dc.drawLine(x + w - fold, y, x + w - fold, y + fold);
        dc.drawLine(x + w - fold, y + fold, x + w, y + fold);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(11);
        dc.setFont(font);
        dc.setPen(Qt::black);
        const QRect label(box.left() + 2, y + h + 3, box.width() - 4, box.bottom() - (y + h + 3));
        const QString name =
            QFontMetrics(font).elidedText(QString::fromStdU16String(m_fileName), Qt::ElideMiddle, label.width());
        dc.drawText(label, Qt::AlignHCenter | Qt::AlignTop, name);
    }
    dc.restore();
    dc.save();
    dc.setPen(QPen(QColor(64, 64, 64), 1));
    dc.setBrush(Qt::NoBrush);
    dc.drawRect(box.adjusted(0, 0, -1, -1));
    dc.restore();
}

void CDrawItem::Open(IDrawView* view) const
{
    if (!view) return;
    if (m_bForeign) {
        view->ShowMessage(DrawTranslate(u"sEmbedForeign"));
        return;
    }
    if (IsRunnable()) {
        view->ShowMessage(DrawTranslate(u"sEmbedNotStarted", m_fileName));
        return;
    }
    if (!view->AskYesNo(DrawTranslate(u"sEmbedOpen", m_fileName))) return;
    // The name comes from the drawing: only a plain file name may reach the folder.
    const std::filesystem::path folder = GetAttachmentTempFolder();
    const std::string plain = bn::win::plainFileName(bn::com::utf16ToUtf8(m_fileName));
    const std::filesystem::path name = MakeUniqueName(folder, plain.empty() ? "embedded" : plain);
    const std::filesystem::path file = folder / name;
    bool written = false;
    if (!name.empty()) {
        // Readable by the user only and never executable.
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            written = bn::win::writeAll(fd, m_data.data(), m_data.size());
            written = ::close(fd) == 0 && written;
        }
    }
    if (!written) {
        view->ShowMessage(DrawTranslate(u"sEmbedWriteFailed", m_fileName));
        return;
    }
    RememberTempCopy(file);
    // The name passed; the content may still be a program or a desktop entry.
    if (TempCopyWouldRun(file)) {
        RemoveTempCopy(file);
        view->ShowMessage(DrawTranslate(u"sEmbedNotStarted", m_fileName));
        return;
    }
    if (!ModelHook<IAttachmentOpener>::Get().OpenFile(file))
        view->ShowMessage(DrawTranslate(u"sAttachmentNotShown", m_fileName));
}
