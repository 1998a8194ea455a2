// Why a document is not opened, told the same way wherever a document is opened (the program's
// file commands, bndoc): the file named, then its reason. The reasons found before any reader
// looks at the file are here; a reader adds its own (a damaged archive and where, a document too
// large or nested too deep, too many topics) as the text it reports, which OpenRefusalMessage
// puts under the file's name. New reasons for refusing a file before it is read go into
// FileAccessProblem.
#pragma once
#include <string>
#include <string_view>

// Why `path` cannot be read as a document file: it does not exist, is a folder or no regular file,
// or may not be read. Empty when it can be read.
std::u16string FileAccessProblem(std::u16string_view path);

// The reason a reader gives, or, when it gives none, what its failure code says (FailureReason.h).
std::u16string OpenFailureReason(std::u16string_view readerReason, long hr);

// "Cannot open FILE." and the reason in a paragraph of its own.
std::u16string OpenRefusalMessage(std::u16string_view path, std::u16string_view reason);
