#pragma once
#include "typelib/Brennic.h"

#include <QString>

class QWidget;

// The host's translation of `key`; the key itself when there is none.
QString Translate(IDocumentData* host, const char16_t* key);
// The main program's frame window, the owner of the add-in's messages; null when there is none.
QWidget* MainFrameWindow();
