// Shared pieces of the drawing tests: a QApplication for painting and fonts, a recording fake of
// the widget that hosts a drawing, and a little-endian blob builder.
#pragma once
#include "Brennic/notes/IDrawHost.h"
#include "platform/com/Types.h"
#include "support/QtApp.h"

#include <QApplication>
#include <QImage>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

namespace drawtest {

// The test program's one application, shared with the other widget tests of this program.
inline QApplication& app()
{
    return bn::test::qtApp();
}

class FakeHost final : public IDrawHost {
public:
    void SetMouseCapture(bool capture) override { captured = capture; }
    void SetDrawCursor(DrawCursor c) override { cursor = c; }
    void Repaint() override { ++repaints; }
    DrawRect GetDrawingArea() const override { return {0, 0, 400, 300}; }
    void OnDrawingChanged() override { ++changes; }
    bool EditTextBox(TextBoxValues& values) override
    {
        edited = values;
        if (!editAnswer) return false;
        values = *editAnswer;
        return true;
    }
    bool AskYesNo(const std::u16string& question) override
    {
        questions.push_back(question);
        return yes;
    }
    void ShowMessage(const std::u16string& message) override { messages.push_back(message); }

    bool captured = false;
    DrawCursor cursor = DrawCursor::Arrow;
    int repaints = 0;
    int changes = 0;
    std::optional<TextBoxValues> editAnswer;
    TextBoxValues edited;
    bool yes = false;
    std::vector<std::u16string> questions;
    std::vector<std::u16string> messages;
};

// Builds blobs by hand: little-endian 32-bit values, UTF-16LE strings and raw bytes.
class Blob {
public:
    Blob& L(LONG v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(BYTE(uint32_t(v) >> (8 * i)));
        return *this;
    }
    Blob& Ls(std::initializer_list<LONG> values)
    {
        for (LONG v : values)
            L(v);
        return *this;
    }
    Blob& S(std::u16string_view text)
    {
        L(LONG(text.size()));
        for (char16_t c : text)
            bytes.insert(bytes.end(), {BYTE(c), BYTE(c >> 8)});
        return *this;
    }
    Blob& Raw(const std::vector<BYTE>& raw)
    {
        bytes.insert(bytes.end(), raw.begin(), raw.end());
        return *this;
    }
    // The base part of a default drawing object at the given position.
    Blob& Base(LONG l, LONG t, LONG r, LONG b) { return Ls({l, t, r, b, 6, 1, 1, 0, 0, 0xC0C0C0, 0, 1, 1}); }
    // The base part the program writes for a picture or the background: only the position.
    Blob& ZeroBase(LONG l = 0, LONG t = 0, LONG r = 0, LONG b = 0) { return Ls({l, t, r, b, 0, 0, 0, 0, 0, 0, 0, 0, 0}); }
    // The background record without a picture.
    Blob& EmptyBackground() { return L(8).ZeroBase().L(0); }

    std::vector<BYTE> bytes;
};

// A small PNG of `w` x `h` pixels in one colour.
std::vector<BYTE> MakePng(int w, int h, QRgb colour);

} // namespace drawtest
