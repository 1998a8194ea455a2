#pragma once
#include <QStringList>
#include <QTextCharFormat>

namespace bn::richtext
{

// Gives a run's format the bookmark names it carries. Qt hashes a list of names by its type alone, so
// each new set of names would be compared with every format the document holds; a hash of the names
// kept beside them finds a format in one lookup, however many sets a note holds.
void setBookmarks(QTextCharFormat& format, const QStringList& names);

} // namespace bn::richtext
