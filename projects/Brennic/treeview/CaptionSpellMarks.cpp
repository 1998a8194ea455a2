#include "Brennic/treeview/CaptionSpellMarks.h"

#include <functional>

size_t CaptionSpellMarks::Hash(const Caption& caption)
{
    size_t hash = std::hash<std::u16string_view>{}(caption.text);
    auto mix = [&hash](size_t value) { hash ^= value + 0x9e3779b97f4a7c15u + (hash << 6) + (hash >> 2); };
    mix(size_t(caption.width));
    if (const TaskFont* font = caption.font) {
        mix(std::hash<std::u16string_view>{}(font->faceName.str()));
        mix(size_t(font->height));
        mix(size_t(font->weight));
        mix(size_t(font->italic) | size_t(font->underline) << 8 | size_t(font->strikeOut) << 16);
    }
    return hash;
}

const CaptionSpellMarks::Marks* CaptionSpellMarks::Find(const CTask* task, const Caption& caption) const
{
    const auto it = m_rows.find(task);
    if (it == m_rows.end() || it->second.captionHash != Hash(caption)) return nullptr;
    return &it->second.marks;
}

const CaptionSpellMarks::Marks& CaptionSpellMarks::Store(const CTask* task, const Caption& caption, Marks marks)
{
    Entry& entry = m_rows[task];
    entry.captionHash = Hash(caption);
    entry.marks = std::move(marks);
    return entry.marks;
}
