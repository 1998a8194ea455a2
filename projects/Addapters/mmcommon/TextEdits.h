// Replacements of ranges of one text, gathered first and applied together, so that positions found
// in the original text stay valid however many edits come before them.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class TextEdits {
public:
    // The edits must not overlap; insertions at one position keep the order they were given in.
    void replace(size_t begin, size_t end, std::u16string text);
    void erase(size_t begin, size_t end) { replace(begin, end, {}); }
    void insert(size_t at, std::u16string text) { replace(at, at, std::move(text)); }

    bool empty() const { return m_edits.empty(); }
    std::u16string applyTo(std::u16string_view text) const;

private:
    struct Edit {
        size_t begin;
        size_t end;
        std::u16string text;
    };
    std::vector<Edit> m_edits;
};
