// The spelling marks of the rows' captions. A row's marks are made when it is first painted or
// clicked, not when the rows are rebuilt: a map of many topics shows only a screenful of them. They
// are kept for the caption as it was laid out (its text, font and width) until the rows are rebuilt
// or the dictionary changes.
#pragma once
#include "Brennic/core/TaskFont.h"
#include "platform/com/Types.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CTask;

// A word of a caption that the spelling check marked: where it stands in the caption text and where
// it is shown, relative to the top left of the caption's rectangle (bottom is the line of the
// underline).
struct SpellMark {
    LONG start = 0;
    LONG length = 0;
    LONG left = 0, top = 0, right = 0, bottom = 0;
    std::u16string word;
};

class CaptionSpellMarks
{
  public:
    using Marks = std::vector<SpellMark>;

    // How a caption is laid out: the marks depend on all of it.
    struct Caption {
        std::u16string_view text;
        const TaskFont* font = nullptr;
        LONG width = 0;
    };
    // The marks kept for the topic's caption laid out so; null when there are none yet.
    const Marks* Find(const CTask* task, const Caption& caption) const;
    const Marks& Store(const CTask* task, const Caption& caption, Marks marks);
    // Drops every row's marks.
    void Clear() { m_rows.clear(); }

  private:
    static size_t Hash(const Caption& caption);
    struct Entry {
        size_t captionHash = 0;
        Marks marks;
    };
    // The topics are those of the rows, which hold them alive until the rebuild that clears this.
    std::unordered_map<const CTask*, Entry> m_rows;
};
