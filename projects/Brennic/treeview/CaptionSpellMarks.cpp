#include "Brennic/treeview/CaptionSpellMarks.h"

#include <functional>

const CaptionSpellMarks::Marks* CaptionSpellMarks::Find(const CTask* task, std::u16string_view caption) const
{
    const auto it = m_rows.find(task);
    if (it == m_rows.end() || it->second.captionHash != std::hash<std::u16string_view>{}(caption)) return nullptr;
    return &it->second.marks;
}

const CaptionSpellMarks::Marks& CaptionSpellMarks::Store(const CTask* task, std::u16string_view caption, Marks marks)
{
    Entry& entry = m_rows[task];
    entry.captionHash = std::hash<std::u16string_view>{}(caption);
    entry.marks = std::move(marks);
    return entry.marks;
}
