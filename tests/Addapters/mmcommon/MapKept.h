// What a map saved again holds of the map it was: its Document.xml compared element by element and
// note by note, for the tests of saves that must keep what MindManager held.
#pragma once
#include "standins/mindmanager/NotePictureFixtures.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace bn::test
{

// How many of each element Document.xml holds, by qualified name.
inline std::map<std::string, int> ElementCounts(const std::string& xml)
{
    std::map<std::string, int> counts;
    for (size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at + 1)) {
        const size_t begin = at + 1;
        if (begin >= xml.size() || xml[begin] == '/' || xml[begin] == '?' || xml[begin] == '!') continue;
        const size_t end = xml.find_first_of(" \t\r\n/>", begin);
        if (end == std::string::npos) break;
        ++counts[xml.substr(begin, end - begin)];
    }
    return counts;
}

// The kinds of element `after` holds fewer of than `before`, with both counts.
inline std::string FewerElements(const std::string& before, const std::string& after)
{
    const std::map<std::string, int> a = ElementCounts(before), b = ElementCounts(after);
    std::string fewer;
    for (const auto& [name, count] : a) {
        const auto it = b.find(name);
        const int now = it == b.end() ? 0 : it->second;
        if (now < count) fewer += name + " " + std::to_string(count) + " -> " + std::to_string(now) + "; ";
    }
    return fewer;
}

// Each note's XHTML element as written, byte for byte.
inline std::multiset<std::string> NoteElements(const std::string& xml)
{
    std::multiset<std::string> notes;
    static const std::string open = "<ap:NotesXhtmlData", close = "</ap:NotesXhtmlData>";
    for (size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
        const size_t end = xml.find(close, at);
        if (end == std::string::npos) break;
        notes.insert(xml.substr(at, end + close.size() - at));
    }
    return notes;
}

// The notes of `before` that `after` does not hold as they were.
inline size_t NotesChanged(const std::string& before, const std::string& after)
{
    std::multiset<std::string> kept = NoteElements(after);
    size_t changed = 0;
    for (const std::string& note : NoteElements(before)) {
        const auto it = kept.find(note);
        if (it == kept.end())
            ++changed;
        else
            kept.erase(it);
    }
    return changed;
}

inline std::string DocumentXml(const std::string& path)
{
    return bn::standins::mm::testing::archiveEntry(path, "Document.xml").value_or("");
}

// `saved` holds all `before` held, notes as they were, and (where given) the caption `renamed`, whose
// formatting runs over its old text may have gone with it.
inline void ExpectKept(const std::string& before, const std::string& saved, const std::string& renamed = {})
{
    std::string fewer = FewerElements(before, saved);
    if (!renamed.empty() && fewer.starts_with("ap:FontRange ")) {
        const std::map<std::string, int> a = ElementCounts(before), b = ElementCounts(saved);
        if (a.at("ap:FontRange") - (b.count("ap:FontRange") ? b.at("ap:FontRange") : 0) == 1)
            fewer.erase(0, fewer.find("; ") + 2);
    }
    EXPECT_EQ("", fewer);
    EXPECT_EQ(0u, NotesChanged(before, saved)) << "notes nobody edited are written back as they were";
    if (!renamed.empty()) {
        EXPECT_NE(std::string::npos, saved.find("PlainText=\"" + renamed + "\""));
    }
}

} // namespace bn::test
