#include "Brennic/app/files/FileCommandParts.h"

FileCommandParts ProgramFileCommandParts()
{
    FileCommandParts parts;
    // The document properties, autosave and options dialogs, the save-as-template dialog and the
    // office export libraries join here as they become part of the program; until then their
    // commands are disabled, and the exports say that they are not available.
    return parts;
}
