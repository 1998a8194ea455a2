/*
 * Turns argv into a CommandLine. Each argument is kept as UTF-16 and joined into raw with single
 * blanks, and switches set the server and automation flags. DocumentPath then reads the document
 * back out of raw, and FurtherDocuments reads the other names from the argument list.
 */
#include "Brennic/app/CommandLine.h"

#include "platform/com/Bstr.h"

#include <string_view>

namespace
{

// Folds only ASCII A to Z, so "REGSERVER" matches "Regserver", while other characters must match
// exactly.
bool SameIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; };
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

} // namespace

CommandLine CommandLine::Parse(int argc, char** argv)
{
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const std::u16string arg = bn::com::utf8ToUtf16(argv[i]);
        line.arguments.push_back(arg);
        if (!line.raw.empty()) line.raw += u' ';
        // An argument containing a blank is quoted so DocumentPath can recover it whole. For
        // example, the arguments My Map.bnm and -p give raw "My Map.bnm" -p, whose path is My
        // Map.bnm.
        line.raw += arg.find(u' ') == std::u16string::npos ? arg : u'"' + arg + u'"';

        if (arg.empty() || (arg[0] != u'-' && arg[0] != u'/')) continue;
        const std::u16string_view name = std::u16string_view(arg).substr(1);
        if (SameIgnoringCase(name, u"Register") || SameIgnoringCase(name, u"Regserver"))
            line.registerServer = true;
        else if (SameIgnoringCase(name, u"Unregister") || SameIgnoringCase(name, u"Unregserver"))
            line.unregisterServer = true;
        else if (SameIgnoringCase(name, u"Embedding") || SameIgnoringCase(name, u"Automation"))
            line.automation = true;
        // "p", "pt", "dde" (print and shell requests) and anything else: nothing to do.
    }
    return line;
}

std::u16string CommandLine::DocumentPath() const
{
    std::u16string path;
    if (!raw.empty() && raw[0] == u'"') {
        // If there is no closing quote, the path runs to the end of raw.
        const size_t close = raw.find(u'"', 1);
        path = raw.substr(1, close == std::u16string::npos ? std::u16string::npos : close - 1);
    } else {
        path = raw.substr(0, raw.find(u' '));
    }
    while (!path.empty() && path.back() == u' ')
        path.pop_back();
    return path;
}

std::vector<std::u16string> CommandLine::FurtherDocuments() const
{
    std::vector<std::u16string> documents;
    for (size_t i = 1; i < arguments.size(); ++i)
        if (!arguments[i].empty() && arguments[i][0] != u'-') documents.push_back(arguments[i]);
    return documents;
}
