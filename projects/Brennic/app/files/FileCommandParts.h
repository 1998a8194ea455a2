// The dialogs and export libraries the running program gives its file commands.
#pragma once
#include "Brennic/app/files/CFileCommands.h"

FileCommandParts ProgramFileCommandParts();

// The save-as-template dialog over the template bar's folders: the new template's full path,
// nothing when cancelled.
std::optional<std::u16string> ChooseTemplatePath(QWidget* parent);
