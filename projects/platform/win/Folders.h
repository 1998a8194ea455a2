// Where the Windows folders of the system live here (XDG base directories). Every function reads
// the environment on each call, so a changed variable takes effect at once.
#pragma once
#include "platform/com/Types.h"

#include <filesystem>
#include <string>
#include <sys/types.h>

namespace bn::win {

// The folder of the running executable; BN_PROGRAM_DIR replaces it when set (tests).
BN_COM_API std::filesystem::path programFolder();
// %APPDATA%: $XDG_CONFIG_HOME, else ~/.config.
BN_COM_API std::filesystem::path appDataFolder();
// Local application data: $XDG_DATA_HOME, else ~/.local/share.
BN_COM_API std::filesystem::path localAppDataFolder();
// My Documents: $XDG_DOCUMENTS_DIR, else the documents line of user-dirs.dirs, else $HOME.
BN_COM_API std::filesystem::path documentsFolder();
// $XDG_STATE_HOME, else ~/.local/state.
BN_COM_API std::filesystem::path stateFolder();
// The private folder for locks and sockets: $XDG_RUNTIME_DIR/brennic, else brennic-<uid> in the
// system temporary folder. Created with mode 0700 when missing (with $XDG_RUNTIME_DIR, when that is
// missing too); an empty path when it cannot be made or is not a folder owned by this user and
// closed to everyone else (someone else's folder could see or steal our locks and sockets).
BN_COM_API std::filesystem::path runtimeFolder();
// The diagnostic log: stateFolder()/brennic/Brennic.log. Its folder is created (makeUserFolder),
// as the log is appended to without further checks.
BN_COM_API std::filesystem::path logFilePath();
// Makes `dir` with every missing folder above it, each private to the user (0700), as the
// base-directory rules ask of the folders a program must create (a new account lacks even ~/.local).
// Folders that exist keep their modes. True when `dir` is a folder afterwards; otherwise errno says
// why (ENOTDIR for a file in the way). Every folder the programs make goes through here.
BN_COM_API bool makeUserFolder(const std::filesystem::path& dir);
// A name from outside input reduced to a plain file name: the last part after any "/" or "\",
// NULs removed; "", "." and ".." give "file". Safe to append to a folder.
BN_COM_API std::string plainFileName(std::string name);

} // namespace bn::win
