#include "platform/ui/Clipboard.h"

#include "platform/ui/ClipboardGeneration.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHash>
#include <QMimeData>
#include <QString>

#include <map>

namespace bn::ui {
namespace {

QString formatName(std::u16string_view format)
{
    return QString::fromUtf16(format.data(), qsizetype(format.size()));
}

class SystemClipboard final : public Clipboard
{
  public:
    bool Open() override
    {
        m_formats.clear();
        return QGuiApplication::clipboard() != nullptr;
    }
    void Close() override { m_formats.clear(); }
    bool Empty() override
    {
        m_formats.clear();
        QGuiApplication::clipboard()->clear();
        return true;
    }
    // Blocks put under several formats within one opening are offered together, as one content.
    bool SetData(std::u16string_view format, const std::vector<std::uint8_t>& data) override
    {
        m_formats.insert_or_assign(formatName(format),
                                   QByteArray(reinterpret_cast<const char*>(data.data()), qsizetype(data.size())));
        auto* mime = new QMimeData; // the clipboard owns it from here
        for (const auto& [name, bytes] : m_formats)
            mime->setData(name, bytes);
        QGuiApplication::clipboard()->setMimeData(mime);
        return true;
    }
    bool HasData(std::u16string_view format) override
    {
        // Asked by update handlers on every idle pass: one answer a format for each clipboard content.
        const std::uint64_t generation = clipboardGeneration();
        if (generation != m_generation) {
            m_generation = generation;
            m_answers.clear();
        }
        const QString name = formatName(format);
        if (const auto known = m_answers.constFind(name); known != m_answers.constEnd()) return *known;
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        const bool has = mime && mime->hasFormat(name);
        m_answers.insert(name, has);
        return has;
    }
    std::optional<std::vector<std::uint8_t>> GetData(std::u16string_view format) override
    {
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        const QString name = formatName(format);
        if (!mime || !mime->hasFormat(name)) return std::nullopt;
        const QByteArray bytes = mime->data(name);
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    }

  private:
    std::map<QString, QByteArray> m_formats; // what this opening has put on the clipboard
    std::uint64_t m_generation = 0;
    QHash<QString, bool> m_answers;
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
