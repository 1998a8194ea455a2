// JSON text written in call order, so object members keep the order they are given in. Containers
// are indented one member per line; an array begun as inline stays on one line.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class JsonWriter
{
  public:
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

    const std::string& Text() const { return m_text; }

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

    std::string m_text;
    std::vector<Level> m_levels;
    bool m_afterKey = false;
};
