// The program's one settings object: the user's preferences kept in Params.xml, two switches read
// from the registry, and run-time flags that several parts of the program share. The members are
// public: the other parts read and write them directly and call Save to keep a change.
#pragma once
#include "Brennic/core/Colorref.h"
#include "Brennic/core/FontLevel.h"
#include "Brennic/core/TaskFont.h"
#include "Brennic/core/TreeColumn.h"

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pugi {
class xml_document;
}
class LanguageTranslator;

class CParams {
public:
    // FontLevels indices: tree depths 0, 1, 2 and 3 or deeper, then the default font of notes.
    enum Level { Level1 = 0, Level2 = 1, Level3 = 2, LevelALL = 3, LevelNoteALL = 4, LevelCount = 5 };
    // The autosave interval is kept within a day, so the timer's milliseconds cannot overflow.
    static constexpr LONG MinAutosaveMinutes = 1;
    static constexpr LONG MaxAutosaveMinutes = 1440;

    // Defaults, the two registry switches and the five default font levels; the file is not read.
    CParams();
    ~CParams();
    CParams(const CParams&) = delete;
    CParams& operator=(const CParams&) = delete;

    // How many copies of unreadable settings files Save keeps (Params.xml.bad, .bad.1, ...).
    static constexpr int KeptUnreadableCopies = 3;

    // Reads Params.xml. A missing or unreadable file leaves every member as it is; a file that
    // cannot be parsed is also remembered, so that Save keeps it aside as Params.xml.bad instead
    // of overwriting it.
    void Load();
    // Writes the whole object to Params.xml through the shared save routine (bn::win::SaveFile).
    // Failures are silent; the next Save tries again.
    void Save();
    // Gives the levels their translated default captions unless the file already named level 0.
    void LoadLevelNames(const LanguageTranslator& translator);
    // The FontAlpha of a depth's level; depths above 3 use LevelALL.
    LONG GetLevelAlpha(LONG depth) const;
    // A new font for a depth's level, its height converted at the screen's resolution.
    TaskFont CreateLevelFont(LONG depth) const;

    // %APPDATA%\Brennic\Params.xml; empty when there is no application-data folder.
    static std::filesystem::path FilePath();
    static LONG ClampAutosaveMinutes(LONG minutes);

    // Set by the main view when it creates the tree control; Save writes its columns. Not owned.
    const TreeColumnSource* TreeCtrl = nullptr;
    LONG EnableSpellChecking = 1;
    LONG StandAloneLayout = 1;     // run time: 0 while synchronised with a host application
    LONG CaptionPenWidth = 2;      // run time: last ink pen width for captions
    LONG NotePenWidth = 2;         // run time: last ink pen width for notes
    COLORREF CaptionInkColor = 0;  // run time
    COLORREF NoteInkColor = 0;     // run time
    LONG EnableAutosave = 1;
    LONG AutosaveMinutes = 5;
    bool InkAvailable = false;     // run time: the ink platform can be used
    bool InsertingDocument = false;  // run time: a document is being inserted into the open map
    std::u16string Language = u"English";
    std::u16string DocumentLocation;
    std::vector<TreeColumn> Columns;  // saved layout: caption, width and visibility only
    LONG TabletMode = 0;
    LONG EnumTasks = 0;
    LONG SyncFont = 1;             // HKLM switch, read by the constructor only
    LONG SyncOnlyOneMap = 0;       // HKLM switch, read by the constructor only
    std::u16string Dictionary = u"English";
    std::array<FontLevel, LevelCount> FontLevels;

private:
    // Reads the settings file into the members, when there is one that can be read.
    void LoadFile();
    // Moves an unparsable Params.xml aside as the newest kept copy, the older ones shifted on and the
    // oldest dropped. An empty file is not kept. False when it could not be moved.
    static bool KeepUnreadableFile(const std::filesystem::path& file);

    std::unique_ptr<pugi::xml_document> m_document;  // of the last Load or Save
    bool m_fileUnparsable = false;                   // the last Load met a file it could not parse
};
