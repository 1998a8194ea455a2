// JSON text written in call order, so object members keep the order they are given in. Containers
// are indented one member per line (up to a depth, beyond which lines are indented no further); an
// array begun as inline stays on one line. Without a sink the
// text is kept whole (Text()); with one it is handed on in pieces as it is written, so that a
// document of long texts is never held twice over as JSON.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class JsonWriter
{
  public:
    using Sink = std::function<void(std::string_view)>;
    JsonWriter() = default;
    explicit JsonWriter(Sink sink) : m_sink(std::move(sink)) {}

    void BeginObject();
    void EndObject();
    void BeginArray(bool inlined = false);
    void EndArray();
    // The name of the next member; only inside an object.
    void Key(std::string_view name);
    void String(std::u16string_view text);
    // A number; NaN and infinities, which JSON lacks, are written as null.
    void Number(double value);
    void Integer(int64_t value);
    void Bool(bool value);
    void Null();

    // The text written so far (without a sink); with a sink, what it has not been handed yet.
    const std::string& Text() const { return m_text; }
    // Hands the sink what it has not been handed yet.
    void Flush();

  private:
    struct Level {
        bool object;
        bool inlined;
        int members = 0;
    };
    void BeforeValue();
    void NewLine();
    void Close(char bracket);
    void Quoted(std::string_view utf8);
    void Escaped(std::string_view utf8);
    void HandOnFull();

    Sink m_sink;
    std::string m_text;
    std::vector<Level> m_levels;
    bool m_afterKey = false;
};
