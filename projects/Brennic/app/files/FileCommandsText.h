// Small helpers of the file commands: translated texts, the wait cursor of long operations and the
// error text a component left behind.
#pragma once
#include <QString>

#include <string>
#include <string_view>

// The translation of `key`, or the key itself without a translator.
QString TranslateKey(std::u16string_view key);

// The description of the calling thread's error information (cleared), or "" when there is none.
std::u16string TakeErrorDescription();

// Shows the wait cursor while it lives (nothing without a GUI application).
class WaitCursor
{
  public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

  private:
    bool m_shown = false;
};
