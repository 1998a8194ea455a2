// The dialogs and export libraries the running program gives its file commands.
#pragma once
#include "Brennic/app/files/CFileCommands.h"

FileCommandParts ProgramFileCommandParts();
