/*
 * Holds the main window's command data as static tables. MainCommands gives each command its text
 * keys and shortcut keys. MainMenu builds the menu tree for the stand-alone or the other mode, and
 * MenuResource and ToolBarResource look up menus and tool bars by resource id. Each table is built
 * on its first call and returned by reference for the rest of the program. Looking up an unknown
 * id returns a shared empty table instead of failing.
 */
#include "Brennic/app/CommandTables.h"

#include "Brennic/app/CommandIds.h"

#include <map>

using namespace bn::ui;

// Returns the table built on the first call. An entry without a fifth field, or with an empty one,
// has no keys. Some commands share texts: SaveAs and SaveCopyAs both use miSaveAs, and the notes
// editor's 32844 to 32846 reuse miCut, miCopy and miPaste with their own status texts.
const std::vector<CommandInfo>& MainCommands()
{
    // id, menu text, status-bar text, tool tip, keys (the first shows in the menus). Ctrl+V and
    // Shift+Insert belong to Paste, which fills the notes editor itself when that has the focus.
    static const std::vector<CommandInfo> commands = {
        {cmd::New, "miNew", "", "", "Ctrl+N"},
        {cmd::Open, "miOpen", "sOpen", "", "Ctrl+O"},
        {cmd::Save, "miSave", "", "", "Ctrl+S"},
        {cmd::SaveAs, "miSaveAs", "sSaveAs", ""},
        {cmd::SaveCopyAs, "miSaveAs", "sSaveAs", ""},
        {cmd::NewFromTemplate, "miNewFromTemplate", "", ""},
        {cmd::InsertFromTemplate, "miInsertFromTemplate", "sInsertFromTemplate", ""},
        {cmd::SaveAllToTemplate, "sSaveAllToTemplate", "sSaveAllToTemplate", "sSaveTamplate"},
        {cmd::SaveSelectedToTemplate, "sSaveSelectedToTemplate", "sSaveSelectedToTemplate", "sSaveSelectedToTemplate"},
        {cmd::DocProperties, "miDocProperties", "", ""},
        {cmd::PrintPreview, "miPrintPreview", "", ""},
        {cmd::PrintPreviewSelected, "miPrintPreviewSelected", "sPrintPreviewSelected", ""},
        {cmd::PrintNoteDrawing, "miPrintNoteDrawing", "sTabletPrintImg", ""},
        {cmd::Exit, "miExit", "", ""},
        {cmd::ExportToWord, "miExportToWord", "", ""},
        {cmd::ExportToExcel, "miExportToExcel", "", ""},
        {cmd::ExportToMindManager, "miExportToMindManager", "", ""},
        {cmd::Undo, "miUndo", "sUndo", "sUndoTip", "Ctrl+Z"},
        {cmd::Cut, "miCut", "sCut", "sCutTip", "Ctrl+X; Shift+Del"},
        {cmd::Copy, "miCopy", "sCopy", "sCopyTip", "Ctrl+C; Ctrl+Ins"},
        {cmd::Paste, "miPaste", "sPaste", "sPasteTip", "Ctrl+V; Shift+Ins"},
        {cmd::PasteSibling, "miPasteSibling", "sPasteSibling", "sPasteSiblingTip"},
        {cmd::CopyCompleted, "miCopyCompleted", "sCopyCompleted", ""},
        {cmd::CutCompleted, "miCutCompleted", "sCutCompleted", ""},
        {cmd::Find, "miFind", "sFind", "sFindTip", "Ctrl+F"},
        {cmd::FindNext, "miFindNext", "sFindNext", "sFindNextTip", "F3"},
        {cmd::SelectAll, "", "", "", "Ctrl+A"},
        {cmd::PasteToNotes, "", "", ""},
        {cmd::Numbering, "miNumerate", "sNumerate", ""},
        {cmd::TabletPC, "miTabletPCMode", "sTabletPC", ""},
        {cmd::NextPane, "", "", "", "F6"},
        {cmd::PreviousPane, "", "", "", "Shift+F6"},
        {cmd::BottomNotes, "miBottomNotes", "", ""},
        {cmd::RightNotes, "miRightNotes", "", ""},
        {cmd::RestoreDefaults, "miRestoreDefaults", "", ""},
        {cmd::TopicsLayout, "sProperties", "sTopicsLayout", ""},
        {cmd::AddTopic, "miAddTopic", "sAddTopic", "sAddTopicTip"},
        {cmd::DeleteTopic, "miDeleteTopic", "sDeleteTopic", "sDeleteTopicTip"},
        {cmd::AddSubTopic, "miAddSubTopic", "sAddSubTopic", "sAddSubTopicTip", "Ins"},
        {cmd::ShiftUp, "miShiftUp", "sShiftUp", "sShiftUpTip", "Alt+Shift+Up"},
        {cmd::ShiftDown, "miShiftDown", "sShiftDown", "sShiftDownTip", "Alt+Shift+Down"},
        {cmd::Outdent, "miTopicOutdent", "sTopicOutdent", "sTopicOutdentTip", "Alt+Shift+Left"},
        {cmd::Indent, "miTopicIndent", "sTopicIndent", "sTopicIndentTip", "Alt+Shift+Right"},
        {cmd::Hyperlink, "miHyperlink", "sHyperLink", "sHyperLinkTip"},
        {cmd::GotoUrl, "miGotoUrl", "sGoHyperLink", "sGoHyperLinkTip"},
        {cmd::EditTopic, "miEditTopic", "", ""},
        {cmd::ExpandAll, "miExpandAll", "", "", "Num++"},
        {cmd::Check, "miCheck", "sCheck", ""},
        {cmd::ChangeFont, "miFont", "sChangeFont", ""},
        {cmd::Transparent, "miTransparent", "", ""},
        {cmd::Attachment, "miAttachment", "sManageAttach", ""},
        {cmd::LockTopic, "miTaskLock", "sTaskLock", "sTaskLockTip"},
        {cmd::UnlockTopic, "miTaskUnlock", "sTaskUnlock", "sTaskUnlockTip"},
        {cmd::ExpandAllTopics, "", "", "", "Num+*"},
        {cmd::CollapseTopic, "", "", "", "Num+-"},
        {cmd::SpellAll, "miSpellAll", "", ""},
        {cmd::SpellSelected, "miSpellSelected", "sSpellSelected", ""},
        {cmd::Dictionaries, "sDictionaries", "sDictionaries", ""},
        {cmd::ReplaceTextWithInk, "miReplaceTextWithInk", "sReplaceToInk", ""},
        {cmd::RecognizeAll, "miRecognizeAll", "sRecognizeAll", ""},
        {cmd::ConvertInkToText, "miConvertInkToText", "", ""},
        {cmd::AutosaveSettings, "sAutosave", "", ""},
        {cmd::Options, "miOptions", "sOptions", ""},
        {cmd::SyncAllEvents, "miAllEvents", "sSyncAllTip", ""},
        {cmd::SyncTabletTopicNotes, "miTabletTopicNotes", "sSyncTabletNotesTip", ""},
        {cmd::SyncOnlyOneMap, "miOnlyOneMap", "sSyncOneMapTip", ""},
        {cmd::SyncFonts, "miFontChanging", "sSyncFontsTip", ""},
        {cmd::Refresh, "miRefresh", "sRefresh", ""},
        {cmd::Manual, "miManual", "", ""},
        {cmd::OnlineHelp, "miBNOnNet", "", ""},
        {cmd::WebSite, "", "", ""},
        {cmd::QuickStart, "miQuickstart", "", ""},
        {cmd::About, "miAbout", "", ""},
        {cmd::HeaderDone, "miHeaderDone", "", ""},
        {cmd::HeaderPriority, "miHeaderPriority", "", ""},
        {cmd::HeaderTree, "miHeaderTree", "", ""},
        {cmd::HeaderNotes, "miHeaderNotes", "", ""},
        {cmd::HeaderLink, "miHeaderLink", "", ""},
        {cmd::AddToDictionary, "miAddToDict", "", ""},
        {cmd::IgnoreAll, "miIgnoreAll", "", ""},
        {cmd::FontName, "sFontCombo", "sFontCombo", ""},
        {cmd::FontSize, "sFontSize", "sFontSize", ""},
        {cmd::FontBold, "sFontBold", "sFontBold", ""},
        {cmd::FontItalic, "sRtfItalic", "sRtfItalic", "", ""},
        {cmd::FontUnderline, "sRtfUnderline", "sRtfUnderline", "", ""},
        {cmd::FillColor, "sFillColor", "sFillColor", ""},
        {cmd::TextColor, "sTextColor", "sTextColor", ""},
        // The bars, shown and hidden by their ids.
        {cmd::MenuBar, "sMainMenu", "", ""},
        {cmd::MainToolBar, "sMainToolbar", "", ""},
        {cmd::FormattingBar, "sFormattingBar", "", ""},
        {cmd::ExportBar, "sExportBar", "", ""},
        {cmd::TreeToolBar, "sTreeToolbar", "", ""},
        {cmd::LayoutBar, "sLayoutBar", "", ""},
        {cmd::AddInsBar, "sAddinsBar", "", ""},
        {cmd::NotesBar, "sTopicNotes", "", ""},
        {cmd::TaskInfoBar, "sTaskInfo", "", ""},
        {cmd::PictureBar, "sNotesImage", "", ""},
        {cmd::TemplateBar, "sTemplateBar", "", ""},
        // The notes editor's menus.
        {32844, "miCut", "sRtfCut", ""},
        {32845, "miCopy", "sRtfCopy", ""},
        {32846, "miPaste", "sRtfPaste", ""},
        {32940, "miRTFHyperlink", "", ""},
        {32941, "miRTFPrintOptions", "", ""},
        {32942, "miRTFPrintPreview", "", ""},
        {32869, "miInsertTable", "sInsTableTip", ""},
        {32870, "miInsertRow", "sInsRowTip", ""},
        {32871, "miInsertCol", "sInsColTip", ""},
        {32873, "miDelCells", "sDelCellsTip", ""},
        {32985, "miFillColor", "", ""},
        {32986, "miLineColor", "", ""},
    };
    // Every nonzero id named by the menus and tool bars below has an entry in this table.
    return commands;
}

namespace
{

// Builds the main menu bar for one of two modes. With standAlone, File is complete: new, open,
// save, templates, recent files, sending to three programs, properties, printing and exit.
// Otherwise File shrinks to save-a-copy, template insertion, sending to two programs, properties,
// preview and exit, and Tools gains the miSyncWithMM submenu. Edit, Topics, View and Help are the
// same in both modes.
MenuTable MainMenu(bool standAlone)
{
    MenuEntry file =
        standAlone ? Popup("miFile",
                           {
                               Command(cmd::New),
                               Command(cmd::Open),
                               Command(cmd::Save),
                               Command(cmd::SaveAs),
                               Separator(),
                               Command(cmd::NewFromTemplate),
                               Command(cmd::InsertFromTemplate),
                               Popup("miRecent", {}), // position 7: add-ins' file commands follow it
                               Separator(),
                               Popup("miSendTo", {Command(cmd::ExportToWord), Command(cmd::ExportToExcel),
                                                  Command(cmd::ExportToMindManager)}),
                               Command(cmd::DocProperties),
                               Separator(),
                               Command(cmd::PrintPreview),
                               Command(cmd::PrintPreviewSelected),
                               Command(cmd::PrintNoteDrawing),
                               Separator(),
                               Command(cmd::Exit),
                           })
                   : Popup("miFile", {
                                         Command(cmd::SaveCopyAs),
                                         Separator(),
                                         Command(cmd::InsertFromTemplate),
                                         Separator(),
                                         Popup("miSendTo", {Command(cmd::ExportToWord), Command(cmd::ExportToExcel)}),
                                         Command(cmd::DocProperties),
                                         Command(cmd::PrintPreview),
                                         Separator(),
                                         Command(cmd::Exit),
                                     });
    // Edit groups undo, the clipboard commands with PasteSibling, copying and cutting completed
    // topics, and search.
    MenuEntry edit = Popup("miEdit", {
                                         Command(cmd::Undo),
                                         Separator(),
                                         Command(cmd::Cut),
                                         Command(cmd::Copy),
                                         Command(cmd::Paste),
                                         Command(cmd::PasteSibling),
                                         Separator(),
                                         Command(cmd::CopyCompleted),
                                         Command(cmd::CutCompleted),
                                         Separator(),
                                         Command(cmd::Find),
                                         Command(cmd::FindNext),
                                     });
    // The bars submenu lists the bars' own ids, so choosing one shows or hides that bar. The
    // display and notes-layout commands follow, and the menu ends with a separator.
    MenuEntry view = Popup(
        "miView", {
                      Popup("miBars", {Command(cmd::MainToolBar), Command(cmd::TreeToolBar),
                                       Command(cmd::FormattingBar), Command(cmd::LayoutBar), Command(cmd::ExportBar),
                                       Command(cmd::AddInsBar), Separator(), Command(cmd::TemplateBar),
                                       Command(cmd::TaskInfoBar), Command(cmd::PictureBar), Command(cmd::NotesBar)}),
                      Separator(),
                      Command(cmd::Numbering),
                      Command(cmd::TabletPC),
                      Separator(),
                      Command(cmd::BottomNotes),
                      Command(cmd::RightNotes),
                      Command(cmd::RestoreDefaults),
                      Separator(),
                  });
    // Topics groups adding and deleting topics, moving them, expanding and checking, formatting,
    // links and attachments, and locking. Many of these also appear in the miTopics popup of
    // MenuResource 168.
    MenuEntry topics = Popup("miTopics", {
                                             Command(cmd::AddTopic),
                                             Command(cmd::AddSubTopic),
                                             Command(cmd::EditTopic),
                                             Command(cmd::DeleteTopic),
                                             Separator(),
                                             Command(cmd::ShiftUp),
                                             Command(cmd::ShiftDown),
                                             Command(cmd::Outdent),
                                             Command(cmd::Indent),
                                             Separator(),
                                             Command(cmd::ExpandAll),
                                             Command(cmd::Check),
                                             Separator(),
                                             Command(cmd::ChangeFont),
                                             Command(cmd::TopicsLayout),
                                             Command(cmd::Transparent),
                                             Separator(),
                                             Command(cmd::Hyperlink),
                                             Command(cmd::GotoUrl),
                                             Command(cmd::Attachment),
                                             Separator(),
                                             Command(cmd::LockTopic),
                                             Command(cmd::UnlockTopic),
                                         });
    // Tools is assembled as a table first so the sync submenu can be appended in the
    // non-stand-alone mode before the popup is made.
    MenuTable toolsEntries = {
        Command(cmd::SpellAll),           Command(cmd::SpellSelected),    Command(cmd::Dictionaries), Separator(),
        Command(cmd::ReplaceTextWithInk), Command(cmd::ConvertInkToText), Command(cmd::RecognizeAll), Separator(),
        Command(cmd::AutosaveSettings),   Command(cmd::Options),
    };
    if (!standAlone) {
        toolsEntries.push_back(Separator());
        toolsEntries.push_back(Popup("miSyncWithMM", {Command(cmd::SyncAllEvents), Command(cmd::SyncTabletTopicNotes),
                                                      Command(cmd::SyncOnlyOneMap), Command(cmd::SyncFonts),
                                                      Separator(), Command(cmd::Refresh)}));
    }
    // Made directly as a Popup entry around the assembled table rather than through the Popup
    // helper.
    MenuEntry tools{MenuEntry::Kind::Popup, 0, "miTools", toolsEntries};
    MenuEntry help = Popup("miHelp", {Command(cmd::Manual), Command(cmd::OnlineHelp), Command(cmd::QuickStart),
                                      Separator(), Command(cmd::About)});
    // Positions matter: add-ins place their commands by them (File 0, Topics 2, Tools 3, Help 5).
    return {file, edit, topics, tools, view, help};
}

} // namespace

// Looks up a menu by resource id: 128 is the stand-alone main menu and 210 the other mode's. The
// remaining ids are single popups: the column header menu, a topics popup, the tree's spelling
// popup, the notes editor menu and its table menu.
const MenuTable& MenuResource(unsigned id)
{
    // Built on the first call; MainMenu runs twice here, once for each mode.
    static const std::map<unsigned, MenuTable> menus = {
        {128, MainMenu(true)},
        {210, MainMenu(false)},
        {213,
         {Popup("miHeader", {Command(cmd::HeaderPriority), Command(cmd::HeaderDone), Command(cmd::HeaderTree),
                             Command(cmd::HeaderNotes), Command(cmd::HeaderLink)})}},
        {168,
         {Popup("miTopics",
                {Command(cmd::AddTopic), Command(cmd::AddSubTopic), Command(cmd::EditTopic), Command(cmd::ExpandAll),
                 Command(cmd::DeleteTopic), Separator(), Command(cmd::Cut), Command(cmd::Copy), Command(cmd::Paste),
                 Command(cmd::PasteSibling), Separator(), Command(cmd::Check), Command(cmd::Hyperlink),
                 Command(cmd::GotoUrl), Command(cmd::Attachment)})}},
        {318,
         {Popup("miSpell", {Separator(), Command(cmd::AddToDictionary), Command(cmd::IgnoreAll), Command(cmd::SpellAll),
                            Separator(), Command(cmd::Cut), Command(cmd::Copy), Command(cmd::Paste)})}},
        {319,
         {Popup("miNotesMenu", {Command(32844), Command(32845), Command(32846), Separator(), Command(32940),
                                Separator(), Command(32941), Command(32942)})}},
        {287,
         {Popup("miTable",
                {Command(32869), Command(32870), Command(32871), Command(32873), Command(32985), Command(32986)})}},
    };
    // One static empty table answers every unknown id, so the returned reference is always valid
    // and callers can test it for emptiness.
    static const MenuTable none;
    auto it = menus.find(id);
    return it == menus.end() ? none : it->second;
}

// Looks up a tool bar's command ids by resource id, built on the first call; an unknown id gives a
// static empty list. The 128 and 228 lists share most ids: 228 drops New, Open and Save from the
// front and adds 274, SyncOnlyOneMap, at the end. The keys 313, 294, 322 and 183 equal the ids of
// the tree, export, layout and formatting bars.
const std::vector<unsigned>& ToolBarResource(unsigned id)
{
    // The lists hold raw numbers; each nonzero one equals a cmd id, for example 57600 is cmd::New
    // and 195 to 198 are ShiftUp, ShiftDown, Outdent and Indent.
    static const std::map<unsigned, std::vector<unsigned>> bars = {
        {128, {57600, 57601, 57603, 32896, 0,   57635, 57634, 57637, 32907, 0,     312, 0,   307, 308,  0,
               32876, 0,     262,   0,     166, 32881, 167,   0,     57636, 32910, 0,   205, 226, 1125, 1126}},
        {228, {32896, 0,   57635, 57634, 57637, 32907, 0,     312, 0,   307, 308,  0,    32876, 0,  262,
               0,     166, 32881, 167,   0,     57636, 32910, 0,   205, 226, 1125, 1126, 0,     274}},
        {313, {195, 196, 197, 198}},
        {294, {218, 233, 32917}},
        {322, {130, 32770, 0, 32953, 32954, 32955}},
        {183, {172, 0, 173, 0, 174, 175, 176, 0, 180, 181}},
    };
    // Returned for unknown ids, so every caller gets a valid reference.
    static const std::vector<unsigned> none;
    auto it = bars.find(id);
    return it == bars.end() ? none : it->second;
}

void RegisterMainCommands(CommandRegistry& registry)
{
    // One add call per MainCommands entry, in table order.
    for (const CommandInfo& info : MainCommands())
        registry.add(info);
}
