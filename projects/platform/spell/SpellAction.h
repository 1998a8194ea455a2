// The answer of the interactive spelling check: a 32-bit action code and, for a replacement, the
// word to put in place of the misspelled one. The code has one bit set for the user's choice;
// callers test it in this order:
//   stopsCheck    the user ended the check (also codes 0x20 and exactly 0x101, which older
//                 callers treat as the end of the check)
//   replacesWord  put SpellChoice::replacement in place of the word
//   learnsWord    add the word to the user's words (SpellEngine::learn)
// anything else leaves the word as it is.
#pragma once
#include <QString>

#include <cstdint>

namespace bn::spell
{

enum SpellAction : int32_t {
    ActionIgnore = 0x01,    // leave this occurrence
    ActionChange = 0x02,    // replace this occurrence
    ActionIgnoreAll = 0x04, // leave it; the engine accepts the word for the rest of the session
    ActionCancel = 0x10,    // end the check
    ActionLearn = 0x40,     // add the word to the user's words
    ActionChangeAll = 0x80, // replace it; the engine replaces the word for the rest of the session
};

struct SpellChoice {
    int32_t action = ActionCancel;
    QString replacement; // for ActionChange and ActionChangeAll
};

inline bool stopsCheck(int32_t code)
{
    return (code & 0x30) != 0 || code == 0x101;
}

inline bool replacesWord(int32_t code)
{
    return (code & (ActionChange | ActionChangeAll)) != 0;
}

inline bool learnsWord(int32_t code)
{
    return (code & ActionLearn) != 0;
}

} // namespace bn::spell
