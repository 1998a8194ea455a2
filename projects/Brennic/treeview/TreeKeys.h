// Key codes and mouse-button flags as the tree's handlers take them: the platform's virtual-key
// codes, so that the key tables read as they were written. The widget translates Qt's keys.
#pragma once
#include "platform/com/Types.h"

namespace TreeKey
{
inline constexpr UINT Back = 0x08;
inline constexpr UINT Tab = 0x09;
inline constexpr UINT Return = 0x0D;
inline constexpr UINT Shift = 0x10;
inline constexpr UINT Control = 0x11;
inline constexpr UINT Escape = 0x1B;
inline constexpr UINT Space = 0x20;
inline constexpr UINT Prior = 0x21; // Page Up
inline constexpr UINT Next = 0x22;  // Page Down
inline constexpr UINT End = 0x23;
inline constexpr UINT Home = 0x24;
inline constexpr UINT Left = 0x25;
inline constexpr UINT Up = 0x26;
inline constexpr UINT Right = 0x27;
inline constexpr UINT Down = 0x28;
inline constexpr UINT Delete = 0x2E;
inline constexpr UINT Digit0 = 0x30;  // '0' to '9' are 0x30 to 0x39
inline constexpr UINT LetterA = 0x41; // 'A' to 'Z' are 0x41 to 0x5A
inline constexpr UINT F2 = 0x71;
inline constexpr UINT F8 = 0x77;

inline constexpr bool IsDigitOrLetter(UINT key)
{
    return (key >= Digit0 && key <= Digit0 + 9) || (key >= LetterA && key <= LetterA + 25);
}
} // namespace TreeKey

// The modifier bits of a mouse message.
namespace TreeMouse
{
inline constexpr UINT Shift = 0x0004;   // MK_SHIFT
inline constexpr UINT Control = 0x0008; // MK_CONTROL
} // namespace TreeMouse

// Codes of a scroll request, as the scroll bars send them.
enum class ScrollCode { LineUp, LineDown, PageUp, PageDown, ThumbPosition, ThumbTrack, Other };
