#include "Brennic/treeview/ScreenTreeMetrics.h"

#include "Brennic/treeview/TreeFonts.h"

#include <QFontMetrics>
#include <QString>

#include <array>
#include <list>
#include <optional>

namespace
{

// Characters below this (Latin, Greek's neighbours excluded) are measured one by one.
constexpr char16_t kSimpleLimit = 0x0300;
// How many fonts are kept measured; a map uses a handful.
constexpr size_t kCachedFonts = 32;

class FontEntry
{
  public:
    explicit FontEntry(const TaskFont* font)
        : key(font ? std::optional<TaskFont>(*font) : std::nullopt), m_metrics(ToQFont(font))
    {
        m_advances.fill(-1);
    }

    LONG Width(std::u16string_view text)
    {
        LONG width = 0;
        for (char16_t c : text) {
            if (c >= kSimpleLimit)
                return m_metrics.horizontalAdvance(QString::fromUtf16(text.data(), qsizetype(text.size())));
            short& advance = m_advances[c];
            if (advance < 0) advance = short(m_metrics.horizontalAdvance(QChar(c)));
            width += advance;
        }
        return width;
    }

    LONG LineHeight() const { return m_metrics.height(); }

    std::optional<TaskFont> key;

  private:
    QFontMetrics m_metrics;
    std::array<short, kSimpleLimit> m_advances;
};

class ScreenTreeMetrics final : public ITreeMetrics
{
  public:
    LONG TextWidth(const TaskFont* font, std::u16string_view text) override { return Entry(font).Width(text); }
    LONG LineHeight(const TaskFont* font) override { return Entry(font).LineHeight(); }

  private:
    // The most recently used font first.
    FontEntry& Entry(const TaskFont* font)
    {
        for (auto it = m_fonts.begin(); it != m_fonts.end(); ++it) {
            if (it->key.has_value() != (font != nullptr) || (font && !(*it->key == *font))) continue;
            if (it != m_fonts.begin()) m_fonts.splice(m_fonts.begin(), m_fonts, it);
            return m_fonts.front();
        }
        m_fonts.emplace_front(font);
        if (m_fonts.size() > kCachedFonts) m_fonts.pop_back();
        return m_fonts.front();
    }

    std::list<FontEntry> m_fonts;
};

} // namespace

std::unique_ptr<ITreeMetrics> CreateScreenTreeMetrics()
{
    return std::make_unique<ScreenTreeMetrics>();
}
