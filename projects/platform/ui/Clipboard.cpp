#include "platform/ui/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>

namespace bn::ui {
namespace {

QString formatName(std::u16string_view format)
{
    return QString::fromUtf16(format.data(), qsizetype(format.size()));
}

class SystemClipboard final : public Clipboard
{
  public:
    bool Open() override { return QGuiApplication::clipboard() != nullptr; }
    void Close() override {}
    bool Empty() override
    {
        QGuiApplication::clipboard()->clear();
        return true;
    }
    bool SetData(std::u16string_view format, const std::vector<std::uint8_t>& data) override
    {
        auto* mime = new QMimeData; // the clipboard owns it from here
        mime->setData(formatName(format), QByteArray(reinterpret_cast<const char*>(data.data()), qsizetype(data.size())));
        QGuiApplication::clipboard()->setMimeData(mime);
        return true;
    }
    bool HasData(std::u16string_view format) override
    {
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        return mime && mime->hasFormat(formatName(format));
    }
    std::optional<std::vector<std::uint8_t>> GetData(std::u16string_view format) override
    {
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        const QString name = formatName(format);
        if (!mime || !mime->hasFormat(name)) return std::nullopt;
        const QByteArray bytes = mime->data(name);
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    }
};

SystemClipboard systemClipboard;
Clipboard* installed = &systemClipboard;

} // namespace

Clipboard& clipboard()
{
    return *installed;
}

Clipboard* installClipboard(Clipboard* replacement)
{
    Clipboard* before = installed;
    installed = replacement ? replacement : &systemClipboard;
    return before;
}

} // namespace bn::ui
