/*
 * Builds one table, at compile time, of every control word the reader acts on: the words of
 * BN_RTF_WORDS, the skipped destinations and the one-character words. The table is sorted by name
 * so each lookup is a binary search. A static_assert stops the build if a name appears twice,
 * because std::sort is not stable and a lookup could then land on either copy.
 */
#include "platform/richtext/RtfControlWord.h"

#include <algorithm>
#include <array>

namespace bn::richtext {

namespace {

// Each BN_RTF_WORDS name gets its own enumerator of the same spelling and no character. The rows
// written out after it share SkippedDestination or Special, and only the Special rows carry a
// character: "emdash" gives U+2014.
constexpr RtfWordEntry kUnsorted[] = {
#define BN_RTF_WORD_ENTRY(name) {#name, RtfWord::name, 0},
    BN_RTF_WORDS(BN_RTF_WORD_ENTRY)
#undef BN_RTF_WORD_ENTRY
    {"info", RtfWord::SkippedDestination, 0},       {"stylesheet", RtfWord::SkippedDestination, 0},
    {"header", RtfWord::SkippedDestination, 0},     {"headerl", RtfWord::SkippedDestination, 0},
    {"headerr", RtfWord::SkippedDestination, 0},    {"headerf", RtfWord::SkippedDestination, 0},
    {"footer", RtfWord::SkippedDestination, 0},     {"footerl", RtfWord::SkippedDestination, 0},
    {"footerr", RtfWord::SkippedDestination, 0},    {"footerf", RtfWord::SkippedDestination, 0},
    {"footnote", RtfWord::SkippedDestination, 0},   {"pntext", RtfWord::SkippedDestination, 0},
    {"listtext", RtfWord::SkippedDestination, 0},   {"nonshppict", RtfWord::SkippedDestination, 0},
    {"xe", RtfWord::SkippedDestination, 0},         {"tc", RtfWord::SkippedDestination, 0},
    {"txe", RtfWord::SkippedDestination, 0},        {"rxe", RtfWord::SkippedDestination, 0},
    {"filetbl", RtfWord::SkippedDestination, 0},    {"revtbl", RtfWord::SkippedDestination, 0},
    {"author", RtfWord::SkippedDestination, 0},     {"operator", RtfWord::SkippedDestination, 0},
    {"title", RtfWord::SkippedDestination, 0},      {"subject", RtfWord::SkippedDestination, 0},
    {"keywords", RtfWord::SkippedDestination, 0},   {"comment", RtfWord::SkippedDestination, 0},
    {"doccomm", RtfWord::SkippedDestination, 0},    {"template", RtfWord::SkippedDestination, 0},
    {"private", RtfWord::SkippedDestination, 0},    {"docvar", RtfWord::SkippedDestination, 0},
    {"annotation", RtfWord::SkippedDestination, 0}, {"atnid", RtfWord::SkippedDestination, 0},
    {"atnauthor", RtfWord::SkippedDestination, 0},  {"fldtype", RtfWord::SkippedDestination, 0},
    {"pgdsctbl", RtfWord::SkippedDestination, 0},   {"nonesttables", RtfWord::SkippedDestination, 0},
    {"objdata", RtfWord::SkippedDestination, 0},    {"ftnsep", RtfWord::SkippedDestination, 0},
    {"ftnsepc", RtfWord::SkippedDestination, 0},    {"ftncn", RtfWord::SkippedDestination, 0},
    {"aftnsep", RtfWord::SkippedDestination, 0},    {"aftnsepc", RtfWord::SkippedDestination, 0},
    {"aftncn", RtfWord::SkippedDestination, 0},     {"formfield", RtfWord::SkippedDestination, 0},
    {"datafield", RtfWord::SkippedDestination, 0},  {"picprop", RtfWord::SkippedDestination, 0},
    {"tab", RtfWord::Special, u'\t'},               {"line", RtfWord::Special, u'\x2028'},
    {"emdash", RtfWord::Special, u'\x2014'},        {"endash", RtfWord::Special, u'\x2013'},
    {"bullet", RtfWord::Special, u'\x2022'},        {"lquote", RtfWord::Special, u'\x2018'},
    {"rquote", RtfWord::Special, u'\x2019'},        {"ldblquote", RtfWord::Special, u'\x201C'},
    {"rdblquote", RtfWord::Special, u'\x201D'},     {"emspace", RtfWord::Special, u'\x2003'},
    {"enspace", RtfWord::Special, u'\x2002'},       {"qmspace", RtfWord::Special, u'\x2005'},
    {"zwj", RtfWord::Special, u'\x200D'},           {"zwnj", RtfWord::Special, u'\x200C'},
    {"ltrmark", RtfWord::Special, u'\x200E'},       {"rtlmark", RtfWord::Special, u'\x200F'},
};

// The sort uses the same name-below-name order as the lower_bound in lookupRtfWord, comparing byte
// by byte, so "b" comes before "bin". It is evaluated as a constant, so no sorting happens at run
// time.
constexpr auto kWords = [] {
    std::array<RtfWordEntry, std::size(kUnsorted)> sorted{};
    std::copy(std::begin(kUnsorted), std::end(kUnsorted), sorted.begin());
    std::sort(sorted.begin(), sorted.end(), [](const RtfWordEntry& a, const RtfWordEntry& b) { return a.name < b.name; });
    return sorted;
}();

// Sorting puts equal names side by side, so comparing each entry with the one before it finds any
// duplicate.
constexpr bool namesAreUnique()
{
    for (size_t i = 1; i < kWords.size(); ++i)
        if (kWords[i - 1].name == kWords[i].name) return false;
    return true;
}
static_assert(namesAreUnique(), "a control word is in the table twice");

} // namespace

// lower_bound returns the first entry not below name, which may only be a neighbour. "bo" lands on
// "box", fails the equality check and comes back Unknown.
RtfWordEntry lookupRtfWord(std::string_view name)
{
    const auto it = std::lower_bound(kWords.begin(), kWords.end(), name,
                                     [](const RtfWordEntry& e, std::string_view n) { return e.name < n; });
    if (it != kWords.end() && it->name == name) return *it;
    // An unknown word's entry names the caller's own view, so it lives only as long as the
    // caller's text.
    return {name, RtfWord::Unknown, 0};
}

} // namespace bn::richtext
