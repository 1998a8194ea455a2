// Telling the program that the map it shows was saved or closed in MindManager.
#pragma once
#include "typelib/Brennic.h"

// A document without the external-document events is let be.
void NotifyExternalDoc(IDocumentData* data, bool saved);
