// The command ids of the main window: menu items, tool bar buttons, bars and panes. The numbers are
// the program's own and stay as they are: add-ins, saved layouts and the language files use them.
#pragma once

namespace cmd
{

// File
inline constexpr unsigned New = 57600, Open = 57601, Save = 57603, SaveAs = 57604, SaveCopyAs = 32934;
inline constexpr unsigned NewFromTemplate = 32903, InsertFromTemplate = 32904;
inline constexpr unsigned SaveAllToTemplate = 1125, SaveSelectedToTemplate = 1126;
inline constexpr unsigned DocProperties = 203, PrintPreview = 32896, PrintPreviewSelected = 32902;
inline constexpr unsigned PrintNoteDrawing = 381, Exit = 57665;
inline constexpr unsigned ExportToWord = 218, ExportToExcel = 233, ExportToMindManager = 32917;
inline constexpr unsigned FirstRecentFile = 57616, LastRecentFile = 57631;
// Edit
inline constexpr unsigned Undo = 312, Cut = 57635, Copy = 57634, Paste = 57637, PasteSibling = 32907;
inline constexpr unsigned CopyCompleted = 32908, CutCompleted = 32909, Find = 57636, FindNext = 32910;
inline constexpr unsigned SelectAll = 33010, PasteToNotes = 32956;
// View
inline constexpr unsigned Numbering = 205, TabletPC = 226, NextPane = 57680, PreviousPane = 57681;
inline constexpr unsigned BottomNotes = 32953, RightNotes = 32954, RestoreDefaults = 32955;
inline constexpr unsigned FirstLanguage = 3411, LastLanguage = 3461;
inline constexpr unsigned FirstColumn = 4000;
// Topics
inline constexpr unsigned TopicsLayout = 161, AddTopic = 166, DeleteTopic = 167, AddSubTopic = 32881;
inline constexpr unsigned ShiftUp = 195, ShiftDown = 196, Outdent = 197, Indent = 198;
inline constexpr unsigned Hyperlink = 253, GotoUrl = 262, EditTopic = 32919, ExpandAll = 32920, Check = 32921;
inline constexpr unsigned ChangeFont = 32893, Transparent = 32895, Attachment = 33015;
inline constexpr unsigned LockTopic = 307, UnlockTopic = 308;
inline constexpr unsigned ExpandAllTopics = 33012, CollapseTopic = 33998;
// Tools
inline constexpr unsigned SpellAll = 32876, SpellSelected = 32877, Dictionaries = 223;
inline constexpr unsigned ReplaceTextWithInk = 270, RecognizeAll = 271, ConvertInkToText = 32836;
inline constexpr unsigned AutosaveSettings = 32905, Options = 32913;
inline constexpr unsigned SyncAllEvents = 221, SyncTabletTopicNotes = 273, SyncOnlyOneMap = 274;
inline constexpr unsigned SyncFonts = 293, Refresh = 32889;
// Help
inline constexpr unsigned Manual = 162, OnlineHelp = 32886, WebSite = 163, QuickStart = 32967, About = 206;
// Column header menu
inline constexpr unsigned HeaderDone = 214, HeaderPriority = 215, HeaderTree = 216, HeaderNotes = 217;
inline constexpr unsigned HeaderLink = 267;
// Spelling popup of the tree
inline constexpr unsigned AddToDictionary = 32949, IgnoreAll = 32950, NoSuggestions = 6553;
inline constexpr unsigned FirstSuggestion = 6554, LastSuggestion = 6584;
inline constexpr unsigned FirstReplaceAll = 6700, LastReplaceAll = 6730;
// Formatting bar
inline constexpr unsigned FontName = 172, FontSize = 173, FontBold = 174, FontItalic = 175, FontUnderline = 176;
inline constexpr unsigned FillColor = 180, TextColor = 181;
// Add-in commands, status panes and docking bars
inline constexpr unsigned FirstAddIn = 5600, LastAddIn = 5900;

// Bars: each id is also the command that shows or hides the bar.
inline constexpr unsigned MenuBar = 128, MainToolBar = 182, FormattingBar = 183, ExportBar = 294;
inline constexpr unsigned TreeToolBar = 313, LayoutBar = 322, AddInsBar = 1128;
inline constexpr unsigned NotesBar = 32770, TaskInfoBar = 130, PictureBar = 1123, TemplateBar = 1124;
inline constexpr unsigned StatusBar = 59393;
// Status bar panes
inline constexpr unsigned ModifiedIndicator = 32906, CapsIndicator = 59137, NumIndicator = 59138;
inline constexpr unsigned ScrollIndicator = 59139;

// Timer of the autosave.
inline constexpr int AutosaveTimer = 3410;

} // namespace cmd
