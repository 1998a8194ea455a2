#include "platform/registry/RgsScript.h"

#include "platform/com/Bstr.h"

#include <charconv>

namespace bn::reg {

namespace {

struct Token {
    std::string text; // as written, quotes removed and '' undone
    bool quoted = false;
    int line = 0;
};

bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

class Parser {
public:
    Parser(const RgsScript::Replacements& replacements, std::string& error) : replacements_(replacements), error_(error)
    {
    }

    bool tokenize(std::string_view text)
    {
        if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
        int line = 1;
        size_t i = 0;
        while (i < text.size()) {
            if (isSpace(text[i])) {
                if (text[i] == '\n') ++line;
                ++i;
                continue;
            }
            Token t;
            t.line = line;
            if (text[i] == '\'') {
                t.quoted = true;
                ++i;
                while (true) {
                    if (i >= text.size()) return fail(t.line, "the quoted text is not closed");
                    if (text[i] == '\'') {
                        if (i + 1 < text.size() && text[i + 1] == '\'') {
                            t.text += '\'';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (text[i] == '\n') ++line;
                    t.text += text[i++];
                }
            } else {
                while (i < text.size() && !isSpace(text[i])) t.text += text[i++];
            }
            tokens_.push_back(std::move(t));
        }
        return true;
    }

    bool script(std::vector<RgsRoot>& roots)
    {
        while (pos_ < tokens_.size()) {
            const Token& t = tokens_[pos_++];
            RgsRoot root{rootKey(t), {}};
            if (!root.key) return fail(t.line, "unknown root key '" + t.text + "'");
            const int braceLine = pos_ < tokens_.size() ? tokens_[pos_].line : t.line;
            if (!expect("{", "after " + t.text)) return false;
            if (!body(braceLine, root.keys, nullptr)) return false;
            roots.push_back(std::move(root));
        }
        return true;
    }

private:
    static HKEY rootKey(const Token& t)
    {
        if (t.quoted) return 0;
        if (equalsNoCase(t.text, "HKCR") || equalsNoCase(t.text, "HKEY_CLASSES_ROOT")) return HKEY_CLASSES_ROOT;
        if (equalsNoCase(t.text, "HKCU") || equalsNoCase(t.text, "HKEY_CURRENT_USER")) return HKEY_CURRENT_USER;
        if (equalsNoCase(t.text, "HKLM") || equalsNoCase(t.text, "HKEY_LOCAL_MACHINE")) return HKEY_LOCAL_MACHINE;
        return 0;
    }

    static bool is(const Token& t, std::string_view word) { return !t.quoted && equalsNoCase(t.text, word); }

    bool fail(int line, const std::string& what)
    {
        error_ = "line " + std::to_string(line) + ": " + what;
        return false;
    }

    int lastLine() const { return tokens_.empty() ? 1 : tokens_.back().line; }

    bool expect(std::string_view word, const std::string& where)
    {
        if (pos_ >= tokens_.size()) return fail(lastLine(), "'" + std::string(word) + "' expected " + where);
        const Token& t = tokens_[pos_];
        if (!is(t, word)) return fail(t.line, "'" + std::string(word) + "' expected " + where + ", found '" + t.text + "'");
        ++pos_;
        return true;
    }

    // The keys (and, inside a key, the named values) up to the closing brace.
    bool body(int openLine, std::vector<RgsKey>& keys, std::vector<RgsValue>* values)
    {
        while (true) {
            if (pos_ >= tokens_.size())
                return fail(lastLine(), "'}' missing for the '{' of line " + std::to_string(openLine));
            const Token& t = tokens_[pos_];
            if (is(t, "}")) {
                ++pos_;
                return true;
            }
            if (is(t, "val")) {
                if (!values) return fail(t.line, "a named value must be inside a key");
                ++pos_;
                RgsValue v;
                if (!name(v.name, "a value name") || !expect("=", "after the value name") || !typedValue(v))
                    return false;
                values->push_back(std::move(v));
                continue;
            }
            RgsKey key;
            if (!keyDef(key)) return false;
            keys.push_back(std::move(key));
        }
    }

    bool keyDef(RgsKey& key)
    {
        for (; pos_ < tokens_.size(); ++pos_) {
            const Token& t = tokens_[pos_];
            if (is(t, "ForceRemove"))
                key.forceRemove = true;
            else if (is(t, "NoRemove"))
                key.noRemove = true;
            else if (is(t, "Delete"))
                key.deleteOnly = true;
            else
                break;
        }
        if (!name(key.name, "a key name")) return false;
        if (pos_ < tokens_.size() && is(tokens_[pos_], "=")) {
            ++pos_;
            RgsValue v;
            if (!typedValue(v)) return false;
            key.defaultValue = std::move(v);
        }
        if (pos_ < tokens_.size() && is(tokens_[pos_], "{")) {
            const int line = tokens_[pos_++].line;
            return body(line, key.subkeys, &key.values);
        }
        return true;
    }

    bool name(std::u16string& out, const char* what)
    {
        if (pos_ >= tokens_.size()) return fail(lastLine(), std::string(what) + " expected");
        const Token& t = tokens_[pos_];
        if (is(t, "{") || is(t, "}") || is(t, "="))
            return fail(t.line, std::string(what) + " expected, found '" + t.text + "'");
        if (!replace(t, out)) return false;
        if (out.empty()) return fail(t.line, std::string(what) + " must not be empty");
        ++pos_;
        return true;
    }

    bool typedValue(RgsValue& v)
    {
        if (pos_ + 1 >= tokens_.size()) return fail(lastLine(), "a type (s or d) and a quoted value expected");
        const Token& type = tokens_[pos_];
        const Token& data = tokens_[pos_ + 1];
        if (is(type, "s"))
            v.type = REG_SZ;
        else if (is(type, "d"))
            v.type = REG_DWORD;
        else
            return fail(type.line, "unknown value type '" + type.text + "' (s or d expected)");
        if (!data.quoted) return fail(data.line, "the value must be quoted, found " + data.text);
        if (!replace(data, v.text)) return false;
        if (v.type == REG_DWORD && !number(data, com::utf16ToUtf8(v.text), v.number)) return false;
        pos_ += 2;
        return true;
    }

    bool number(const Token& t, std::string_view text, DWORD& out)
    {
        int base = 10;
        if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
            text.remove_prefix(2);
            base = 16;
        }
        const auto r = std::from_chars(text.data(), text.data() + text.size(), out, base);
        if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size())
            return fail(t.line, "'" + t.text + "' is not a 32-bit number");
        return true;
    }

    bool replace(const Token& t, std::u16string& out)
    {
        out.clear();
        std::string_view rest = t.text;
        while (true) {
            const size_t open = rest.find('%');
            out += com::utf8ToUtf16(rest.substr(0, open));
            if (open == std::string_view::npos) return true;
            const size_t close = rest.find('%', open + 1);
            if (close == std::string_view::npos) return fail(t.line, "'%' without its closing '%' in '" + t.text + "'");
            const std::string name(rest.substr(open + 1, close - open - 1));
            if (name.empty()) {
                out += u'%';
            } else {
                const auto it = replacements_.find(name);
                if (it == replacements_.end()) return fail(t.line, "no replacement for %" + name + "%");
                out += it->second;
            }
            rest.remove_prefix(close + 1);
        }
    }

    const RgsScript::Replacements& replacements_;
    std::string& error_;
    std::vector<Token> tokens_;
    size_t pos_ = 0;
};

} // namespace

bool RgsScript::parse(std::string_view text, const Replacements& replacements, std::vector<RgsRoot>& roots,
                      std::string& error)
{
    Parser parser(replacements, error);
    return parser.tokenize(text) && parser.script(roots);
}

} // namespace bn::reg
