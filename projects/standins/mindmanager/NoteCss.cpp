/*
 * Makes a note's inline CSS readable by Qt. styleForQt splits a style into declarations at
 * top-level semicolons, records whether the last text-align says justify, and rewrites lengths in
 * margin, padding and text-indent values that carry an absolute unit into pixels, token by token.
 * It returns nothing when neither happens, so the caller keeps the style as written; cssString
 * quotes a text for use inside CSS.
 */
#include "standins/mindmanager/NoteCss.h"

#include "common/MmValueText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <vector>

namespace bn::standins::mm
{

namespace
{

std::string_view trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Lowers byte by byte, so names compare without case: "Margin-Left" matches "margin-left".
std::string lowered(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// The declarations of a style, apart at the semicolons that are not in a string or parentheses.
std::vector<std::string_view> declarations(std::string_view style)
{
    std::vector<std::string_view> out;
    // An open quote hides semicolons and parentheses until the same quote closes it; a backslash
    // inside skips the next character, so \' does not close it.
    char quote = 0;
    int depth = 0;
    size_t from = 0;
    for (size_t i = 0; i < style.size(); ++i) {
        const char c = style[i];
        if (quote) {
            if (c == '\\') ++i;
            else if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && depth > 0) {
            --depth;
        } else if (c == ';' && depth == 0) {
            // A semicolon inside url(...) or another function stays in its declaration; an
            // unclosed parenthesis keeps everything after it in one declaration.
            out.push_back(style.substr(from, i - from));
            from = i + 1;
        }
    }
    // The text after the last semicolon is always pushed, even when empty: "a:1;" gives "a:1" and
    // "", and an empty style gives one empty declaration.
    out.push_back(style.substr(from));
    return out;
}

bool takesLengths(std::string_view name)
{
    return name == "margin" || name.starts_with("margin-") || name == "padding" || name.starts_with("padding-") ||
           name == "text-indent";
}

// A length in a unit Qt does not read, in pixels.
std::optional<double> pixels(std::string_view token)
{
    static constexpr struct {
        std::string_view unit;
        double pixels;
    } kUnits[] = {{"mm", 96 / 25.4}, {"cm", 96 / 2.54}, {"in", 96}, {"pt", 96 / 72.0}, {"pc", 16}};
    // The unit is the run of letters at the end: "12PT" gives "pt" once lowered; px, em, ex and
    // any unit not in the table return nothing, so the token is kept.
    size_t end = token.size();
    while (end > 0 && std::isalpha(static_cast<unsigned char>(token[end - 1])))
        --end;
    const std::string unit = lowered(token.substr(end));
    const auto known = std::find_if(std::begin(kUnits), std::end(kUnits), [&](const auto& u) { return u.unit == unit; });
    if (known == std::end(kUnits)) return std::nullopt;
    std::string_view number = token.substr(0, end);
    // from_chars takes no leading plus, so it is dropped here; "1e2mm" fails the character check
    // and stays as written.
    if (!number.empty() && number.front() == '+') number.remove_prefix(1);
    if (number.empty() || !std::all_of(number.begin(), number.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-';
        }))
        return std::nullopt;
    double value = 0;
    const auto [ptr, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || ptr != number.data() + number.size() || !std::isfinite(value)) return std::nullopt;
    // Example: "12pt" is 12 × 96/72 = 16 pixels; results are held within ±100000.
    return std::clamp(value * known->pixels, -100000.0, 100000.0);
}

// The value with its lengths in pixels; nothing when it has none to change.
std::optional<std::string> inPixels(std::string_view value)
{
    std::string out;
    bool changed = false;
    for (size_t at = 0; at < value.size();) {
        // Tokens end at whitespace, so "10pt!important" has the unknown unit "important" and is
        // kept whole.
        const size_t end = std::min(value.find_first_of(" \t\n\r\f", at), value.size());
        const std::string_view token = value.substr(at, end - at);
        if (const auto px = pixels(token)) {
            // Rounded to hundredths: "10pt" is 13.333… pixels and is written "13.33px".
            out += mmtext::NumberText(std::round(*px * 100) / 100) + "px";
            changed = true;
        } else {
            out += token;
        }
        // Tokens are joined again by one space, so runs of whitespace between them collapse.
        if (end < value.size()) out += ' ';
        at = value.find_first_not_of(" \t\n\r\f", end);
        if (at == std::string_view::npos) break;
    }
    if (!changed) return std::nullopt;
    return out;
}

} // namespace

std::string cssString(const QString& text)
{
    QString quoted = text;
    // Backslashes are doubled before quotes are escaped, since the other order would double each
    // backslash just added before a quote: it's becomes 'it\'s'.
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
    return "'" + quoted.toStdString() + "'";
}

std::optional<StyleForQt> styleForQt(std::string_view style)
{
    struct Declaration {
        std::string name;
        std::string_view text, value;
    };
    std::vector<Declaration> all;
    StyleForQt forQt;
    for (const std::string_view text : declarations(style)) {
        // With no colon the whole declaration is its name, and its value stays empty.
        const size_t colon = std::min(text.find(':'), text.size());
        Declaration& d = all.emplace_back(Declaration{lowered(trimmed(text.substr(0, colon))), text, {}});
        if (colon < text.size()) d.value = trimmed(text.substr(colon + 1));
        if (d.name == "text-align") {
            // The last alignment a style gives is the one it means.
            std::string align = lowered(d.value);
            // Cut at "!" so "justify !important" still counts; each text-align overwrites the
            // flag, so only the last decides.
            align.resize(std::min(align.find('!'), align.size()));
            forQt.justify = trimmed(align) == "justify";
        }
    }
    // Justify alone counts as a change, since its text-align is taken out.
    bool changed = forQt.justify;
    for (const Declaration& d : all) {
        std::string kept(d.text);
        // When justified, every text-align is dropped, including earlier ones that the last one
        // overrode.
        if (forQt.justify && d.name == "text-align") continue;
        if (takesLengths(d.name)) {
            if (const auto px = inPixels(d.value)) {
                // The rewritten declaration carries the lowered, trimmed name: "Margin-Left: 12pt"
                // becomes "margin-left:16px".
                kept = d.name + ":" + *px;
                changed = true;
            }
        }
        // Empty declarations, such as one after a trailing semicolon, are left out, but dropping
        // them alone is not a change.
        if (trimmed(kept).empty()) continue;
        if (!forQt.style.empty()) forQt.style += ';';
        forQt.style += kept;
    }
    // Example: "margin-left:12pt; text-align:justify" gives the style "margin-left:16px" with
    // justify set; "color:red" gives nothing.
    if (!changed) return std::nullopt;
    return forQt;
}

} // namespace bn::standins::mm
