// The program's fixed global objects besides the settings and the translator: the list texts of the
// properties pane, the word and path separators, the shared named mutex and the clipboard format of
// the ink drop target. (The topic tree's brushes, pens and fonts are the tree control's.)
#pragma once
#include "Brennic/core/Colorref.h"
#include "platform/com/Types.h"

#include <array>
#include <string_view>

// The priority list of the properties pane: the keys of priorities 0 to 9, translated when shown.
extern const std::array<const char16_t*, 10> g_priorityKeys;
// The percent-complete list of the properties pane, shown as they stand in every language.
extern const std::array<const char16_t*, 22> g_percentTexts;
// Where spelling checks cut a text into words (a set of characters; two occur twice).
extern const std::u16string_view g_strWordSeparators;
// Where a folder path is cut into its levels.
extern const std::u16string_view g_strPathSeparators;
// The About dialog's control background.
inline constexpr COLORREF g_brushDialogWhite = 0xFFFFFF;
// The clipboard format that the ink drop target refuses; 0 when it could not be registered.
UINT MultiFilerClipboardFormat();

// Holds the named mutex that the program and the host-map adapters share while the program runs.
// Nothing in the program waits on it; a second program opens the same mutex and runs normally.
class SharedMutexHolder
{
  public:
    SharedMutexHolder();
    ~SharedMutexHolder();
    SharedMutexHolder(const SharedMutexHolder&) = delete;
    SharedMutexHolder& operator=(const SharedMutexHolder&) = delete;
    // False when the mutex could not be created; the program does not depend on it.
    bool IsValid() const;

  private:
    struct Impl;
    Impl* m_impl;
};
