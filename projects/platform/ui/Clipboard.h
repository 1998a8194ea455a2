// The clipboard as commands use it, behind a small interface so that they run in tests on a memory
// clipboard that can also fail. The program uses the system clipboard: blocks of a private format go
// into QMimeData under the format's own name, so a second running program can paste them.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace bn::ui {

class Clipboard
{
  public:
    // One operation opens the clipboard, works on it and closes it again. Open answers false when
    // the clipboard cannot be had; the other calls are made only between a successful Open and Close.
    virtual bool Open() = 0;
    virtual void Close() = 0;
    // Drops whatever the clipboard holds; false when it cannot.
    virtual bool Empty() = 0;
    // Puts one block under `format`; false when the clipboard refuses it. Blocks put under other
    // formats since the clipboard was opened (and emptied) stay beside it.
    virtual bool SetData(std::u16string_view format, const std::vector<std::uint8_t>& data) = 0;
    // Whether a block is held under `format`, without copying it (update handlers ask on idle).
    virtual bool HasData(std::u16string_view format) = 0;
    // The block held under `format`, or nothing.
    virtual std::optional<std::vector<std::uint8_t>> GetData(std::u16string_view format) = 0;

  protected:
    ~Clipboard() = default;
};

// The installed clipboard (the system clipboard until something else is installed). Install answers
// the clipboard it replaces; null puts the system clipboard back.
Clipboard& clipboard();
Clipboard* installClipboard(Clipboard* replacement);

} // namespace bn::ui
