#include "platform/registry/HiveText.h"

#include "platform/com/Bstr.h"
#include "platform/registry/HiveNames.h"

#include <charconv>

namespace bn::reg {

namespace {

constexpr size_t kWrapColumn = 77; // regedit keeps hex lines within 80 columns

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimLeft(std::string_view s)
{
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    return s;
}

std::string_view trimRight(std::string_view s)
{
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix)
{
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char a = s[i], b = prefix[i];
        if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
        if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 32);
        if (a != b) return false;
    }
    return true;
}

// Reads a quoted text starting at s[0] == '"' (\\ and \" are the escapes) and leaves `s` after the
// closing quote; false when the quote is not closed.
bool readQuoted(std::string_view& s, std::string& out)
{
    out.clear();
    size_t i = 1;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\\') {
            if (i + 1 >= s.size()) return false;
            out += s[++i];
        } else if (c == '"') {
            s.remove_prefix(i + 1);
            return true;
        } else {
            out += c;
        }
    }
    return false;
}

void writeQuoted(std::string& out, std::string_view text)
{
    out += '"';
    for (char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    out += '"';
}

bool parseHexBytes(std::string_view s, std::vector<BYTE>& out)
{
    out.clear();
    s = trimRight(trimLeft(s));
    if (s.empty()) return true;
    while (true) {
        const size_t comma = s.find(',');
        const std::string_view item = trimRight(trimLeft(s.substr(0, comma)));
        unsigned v = 0;
        if (item.empty() || item.size() > 2) return false;
        const auto r = std::from_chars(item.data(), item.data() + item.size(), v, 16);
        if (r.ec != std::errc() || r.ptr != item.data() + item.size()) return false;
        out.push_back(static_cast<BYTE>(v));
        if (comma == std::string_view::npos) return true;
        s.remove_prefix(comma + 1);
    }
}

std::vector<BYTE> utf16Bytes(std::u16string_view text, bool terminate)
{
    std::vector<BYTE> bytes;
    bytes.reserve((text.size() + 1) * 2);
    for (char16_t c : text) {
        bytes.push_back(static_cast<BYTE>(c & 0xFF));
        bytes.push_back(static_cast<BYTE>(c >> 8));
    }
    if (terminate) bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

// A REG_SZ is written as a quoted text when that text reads back as exactly the same bytes:
// one terminating NUL, no line breaks or other control characters. Its text is in the form names
// take, so that bytes which are no UTF-8 in a hive made elsewhere are written back as they were.
bool asQuotedText(const std::vector<BYTE>& data, std::string& utf8)
{
    if (data.size() < 2 || data.size() % 2 != 0) return false;
    std::u16string text;
    for (size_t i = 0; i + 1 < data.size(); i += 2) text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (text.back() != 0) return false;
    text.pop_back();
    for (char16_t c : text)
        if (c < 0x20 && c != u'\t') return false;
    utf8 = nameToText(text);
    return nameFromText(utf8) == text;
}

void writeHex(std::string& out, std::string line, const std::vector<BYTE>& data)
{
    static constexpr char digits[] = "0123456789abcdef";
    const size_t prefix = line.size();
    for (size_t i = 0; i < data.size(); ++i) {
        std::string piece{digits[data[i] >> 4], digits[data[i] & 0xF]};
        if (i + 1 < data.size()) piece += ',';
        if (line.size() > prefix && line.size() + piece.size() > kWrapColumn) {
            out += line;
            out += "\\\n";
            line = "  ";
        }
        line += piece;
    }
    out += line;
    out += '\n';
}

void writeValue(std::string& out, std::u16string_view name, const Value& v)
{
    std::string line;
    if (name.empty())
        line = "@";
    else
        writeQuoted(line, nameToText(name));
    line += '=';

    std::string text;
    if (v.type == REG_SZ && asQuotedText(v.data, text)) {
        writeQuoted(line, text);
        out += line;
        out += '\n';
        return;
    }
    if (v.type == REG_DWORD && v.data.size() == 4) {
        const uint32_t d = v.data[0] | (v.data[1] << 8) | (v.data[2] << 16) | (uint32_t(v.data[3]) << 24);
        char buf[9];
        const auto r = std::to_chars(buf, buf + 8, d, 16);
        line += "dword:";
        line.append(8 - (r.ptr - buf), '0');
        line.append(buf, r.ptr);
        out += line;
        out += '\n';
        return;
    }
    if (v.type == REG_BINARY) {
        line += "hex:";
    } else {
        char buf[9];
        const auto r = std::to_chars(buf, buf + 8, v.type, 16);
        line += "hex(";
        line.append(buf, r.ptr);
        line += "):";
    }
    writeHex(out, std::move(line), v.data);
}

void writeKey(std::string& out, std::string& path, const Node& node)
{
    // A key without values is implied by the sections of its subkeys (a reader creates the keys
    // on a section's path), so only keys with values and empty leaves get a section. A chain of
    // deep keys then costs one long path, not one per level.
    if (!node.values.empty() || node.subkeys.empty()) {
        out += '[';
        out += path;
        out += "]\n";
        for (const auto& [name, value] : node.values) writeValue(out, name, value);
        out += '\n';
    }
    for (const auto& [name, child] : node.subkeys) {
        const size_t keep = path.size();
        path += '\\';
        path += nameToText(name);
        writeKey(out, path, *child);
        path.resize(keep);
    }
}

class Parser {
public:
    Parser(std::string_view text, std::string_view rootName, Node& root) : text_(text), rootName_(rootName), root_(root)
    {
    }

    bool run(std::string& error)
    {
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") text_.remove_prefix(3);
        std::string_view line;
        bool header = false;
        while (nextLine(line)) {
            line = trimRight(trimLeft(line));
            if (!header) {
                if (line.empty()) continue;
                if (line != HiveText::header) return fail(error, "the file does not start with \"" +
                                                                     std::string(HiveText::header) + "\"");
                header = true;
                continue;
            }
            if (line.empty() || line.front() == ';') continue;
            bool ok = false;
            if (line.front() == '[')
                ok = section(line);
            else if (line.front() == '"' || line.front() == '@')
                ok = value(line);
            else
                ok = bad("unexpected text");
            if (!ok) return fail(error, message_);
        }
        return true;
    }

private:
    bool nextLine(std::string_view& line)
    {
        if (pos_ >= text_.size()) return false;
        const size_t end = text_.find('\n', pos_);
        line = text_.substr(pos_, end == std::string_view::npos ? std::string_view::npos : end - pos_);
        pos_ = end == std::string_view::npos ? text_.size() : end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++lineNo_;
        return true;
    }

    bool fail(std::string& error, const std::string& what)
    {
        error = "line " + std::to_string(lineNo_) + ": " + what;
        return false;
    }

    bool bad(std::string what)
    {
        message_ = std::move(what);
        return false;
    }

    bool section(std::string_view line)
    {
        if (line.back() != ']') return bad("a section must end with ']'");
        std::string_view path = line.substr(1, line.size() - 2);
        if (!startsWithNoCase(path, rootName_) || (path.size() > rootName_.size() && path[rootName_.size()] != '\\'))
            return bad("the section is not below " + std::string(rootName_));
        path.remove_prefix(rootName_.size());
        current_ = &root_;
        size_t depth = 0;
        while (!path.empty()) {
            path.remove_prefix(1); // the backslash
            const size_t end = path.find('\\');
            const std::string_view part = path.substr(0, end);
            if (part.empty()) return bad("empty key name in the section");
            if (++depth > kMaxKeyDepth) return bad("the key lies deeper than " + std::to_string(kMaxKeyDepth) + " levels");
            std::u16string name = nameFromText(part);
            if (name.size() > kMaxKeyName) return bad("a key name longer than " + std::to_string(kMaxKeyName) + " characters");
            current_ = &current_->child(name);
            path = end == std::string_view::npos ? std::string_view() : path.substr(end);
        }
        return true;
    }

    bool value(std::string_view line)
    {
        if (!current_) return bad("a value before the first section");
        std::string name;
        if (line.front() == '@') {
            line.remove_prefix(1);
        } else if (!readQuoted(line, name)) {
            return bad("unterminated value name");
        }
        line = trimLeft(line);
        if (line.empty() || line.front() != '=') return bad("'=' expected after the value name");
        line = trimLeft(line.substr(1));

        Value v;
        if (!line.empty() && line.front() == '"') {
            std::string text;
            if (!readQuoted(line, text)) return bad("unterminated text");
            if (!trimLeft(line).empty()) return bad("text after the closing quote");
            v.type = REG_SZ;
            v.data = utf16Bytes(nameFromText(text), true);
        } else if (startsWithNoCase(line, "dword:")) {
            line.remove_prefix(6);
            uint32_t d = 0;
            const auto r = std::from_chars(line.data(), line.data() + line.size(), d, 16);
            if (r.ec != std::errc() || r.ptr != line.data() + line.size() || line.size() > 8)
                return bad("bad dword");
            v.type = REG_DWORD;
            v.data = {BYTE(d), BYTE(d >> 8), BYTE(d >> 16), BYTE(d >> 24)};
        } else if (startsWithNoCase(line, "hex")) {
            line.remove_prefix(3);
            v.type = REG_BINARY;
            if (!line.empty() && line.front() == '(') {
                const size_t close = line.find(')');
                if (close == std::string_view::npos) return bad("bad hex type");
                const auto r = std::from_chars(line.data() + 1, line.data() + close, v.type, 16);
                if (close == 1 || r.ec != std::errc() || r.ptr != line.data() + close)
                    return bad("bad hex type");
                line.remove_prefix(close + 1);
            }
            if (line.empty() || line.front() != ':') return bad("':' expected after hex");
            std::string bytes(line.substr(1));
            for (std::string_view t = trimRight(bytes); !t.empty() && t.back() == '\\'; t = trimRight(bytes)) {
                bytes.resize(t.size() - 1);
                std::string_view more;
                if (!nextLine(more)) return bad("the file ends inside a hex value");
                bytes += trimLeft(more);
            }
            if (!parseHexBytes(bytes, v.data)) return bad("bad hex data");
        } else {
            return bad("unknown value data");
        }
        current_->values[nameFromText(name)] = std::move(v);
        return true;
    }

    std::string_view text_;
    std::string_view rootName_;
    Node& root_;
    Node* current_ = nullptr;
    size_t pos_ = 0;
    int lineNo_ = 0;
    std::string message_;
};

} // namespace

bool HiveText::parse(std::string_view text, std::string_view rootName, Node& root, std::string& error)
{
    return Parser(text, rootName, root).run(error);
}

std::string HiveText::format(const Node& root, std::string_view rootName)
{
    std::string out(header);
    out += "\n\n";
    std::string path(rootName);
    if (!root.values.empty()) {
        writeKey(out, path, root);
        return out;
    }
    for (const auto& [name, child] : root.subkeys) {
        path.resize(rootName.size());
        path += '\\';
        path += nameToText(name);
        writeKey(out, path, *child);
    }
    return out;
}

} // namespace bn::reg
