#include "Brennic/treeview/ScreenTreeMetrics.h"

#include "Brennic/treeview/TreeFonts.h"

#include <QFontMetrics>
#include <QString>

#include <array>
#include <limits>
#include <list>
#include <optional>

namespace
{

// Characters below this (Latin, Greek's neighbours excluded) are measured one by one.
constexpr char16_t kSimpleLimit = 0x0300;
constexpr short kUnmeasured = std::numeric_limits<short>::min();
// How many fonts are kept measured; a map uses a handful.
constexpr size_t kCachedFonts = 32;

class FontEntry
{
  public:
    explicit FontEntry(const TaskFont* font)
        : key(font ? std::optional<TaskFont>(*font) : std::nullopt), m_metrics(ToQFont(font))
    {
        m_advances.fill(kUnmeasured);
    }

    LONG Width(std::u16string_view text)
    {
        LONG width = 0;
        if (SumAdvances(text, false, &width)) return width;
        return m_metrics.horizontalAdvance(QString::fromUtf16(text.data(), qsizetype(text.size())));
    }

    // Width when no start of the text can be wider than the whole: -1 for a text with a character
    // measured with its neighbours, or with one that steps back.
    LONG AdditiveWidth(std::u16string_view text)
    {
        LONG width = 0;
        return SumAdvances(text, true, &width) ? width : -1;
    }

    LONG LineHeight() const { return m_metrics.height(); }

    std::optional<TaskFont> key;

  private:
    // The sum of the characters' advances; false when a character needs its neighbours to be
    // measured, or when `forwardOnly` and one has a negative advance.
    bool SumAdvances(std::u16string_view text, bool forwardOnly, LONG* width)
    {
        for (char16_t c : text) {
            if (c >= kSimpleLimit) return false;
            short& advance = m_advances[c];
            if (advance == kUnmeasured) advance = short(m_metrics.horizontalAdvance(QChar(c)));
            if (forwardOnly && advance < 0) return false;
            *width += advance;
        }
        return true;
    }

    QFontMetrics m_metrics;
    std::array<short, kSimpleLimit> m_advances;
};

class ScreenTreeMetrics final : public ITreeMetrics
{
  public:
    LONG TextWidth(const TaskFont* font, std::u16string_view text) override { return Entry(font).Width(text); }
    LONG LineHeight(const TaskFont* font) override { return Entry(font).LineHeight(); }
    LONG AdditiveTextWidth(const TaskFont* font, std::u16string_view text) override
    {
        return Entry(font).AdditiveWidth(text);
    }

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
