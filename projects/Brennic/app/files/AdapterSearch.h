// Choosing the document adapter of a file by its extension, and the open and save filters built
// from the adapters' document types. Extensions compare exactly (case-sensitive, without a dot).
#pragma once
#include "platform/com/ComPtr.h"
#include "typelib/Brennic.h"

#include <QStringList>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

using AdapterList = std::vector<bn::com::CComPtr<IBNAdapter>>;

// The full form of `path`: absolute, without "." pieces and doubled slashes, and each ".." taken
// with the piece before it unless that piece is a symbolic link (links are not followed).
std::u16string FullPath(std::u16string_view path);
// The file-name part of a path: the text after the last '/'.
std::u16string_view FileNamePart(std::u16string_view path);
// The text after the last '.' of the file-name part of the full path; nothing when the path has
// no file-name part or its file name has no '.'.
std::optional<std::u16string> FileExtension(std::u16string_view path);

struct AdapterMatch {
    IBNAdapter* adapter = nullptr; // one of the list's, not referenced
    LONG index = 0;                // the document type of that adapter
};
// The first adapter in load order, and its first document type, whose extension is `extension`.
std::optional<AdapterMatch> FindAdapterByExtension(const AdapterList& adapters, std::u16string_view extension);
// Every adapter and document type whose extension is `extension`, in load order.
std::vector<AdapterMatch> FindAdaptersByExtension(const AdapterList& adapters, std::u16string_view extension);
// FindAdapterByExtension with the extension of `path`; `preferred`, when one of the list's takes that
// extension, comes before load order (the adapter in step with a host writes the host's own map).
std::optional<AdapterMatch> FindAdapterForPath(const AdapterList& adapters, std::u16string_view path,
                                               IBNAdapter* preferred = nullptr);
// The extension of an adapter's document type `index`; nothing when it cannot be read.
std::optional<std::u16string> DocTypeExtension(IBNAdapter* adapter, LONG index);

// The filters as the file dialogs of the program write them: "Name|*.ext|...|" and a closing "|".
// Both start with the fixed native entry; the save filter leaves out read-only formats ("qdx")
// and, when `hostMode` is 2 (a map received from a host once), the host's own format ("mmap").
std::u16string BuildOpenFilter(const AdapterList& adapters);
std::u16string BuildSaveFilter(const AdapterList& adapters, LONG hostMode);

// One entry of a filter: its name as the dialog shows it and its extension ("bnp").
struct FilterEntry {
    QString name;
    QString extension;
};
// The entries of a filter text ("Name|*.ext|...||"), each name carrying its pattern for Qt
// ("BN document (*.bn)").
std::vector<FilterEntry> ParseFilter(std::u16string_view filter);
QStringList FilterNames(const std::vector<FilterEntry>& entries);
