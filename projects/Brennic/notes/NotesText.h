// A user-visible text of the note editors: the translation of its key (the key itself without a
// translator or an entry).
#pragma once
#include <QString>

QString NotesText(const char* key);
