#include "platform/ui/Clipboard.h"

#include "platform/ui/ClipboardGeneration.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHash>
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
