// The notes editor's commands: the command table, the two bars built from it, their update
// handlers, and the context and table menus.
#include "Brennic/notes/CRTFEditControl.h"

#include "Brennic/notes/INotesEditorDialogs.h"
#include "Brennic/notes/INotesEditorHost.h"
#include "Brennic/notes/NotesPaletteMenu.h"
#include "Brennic/notes/NotesText.h"
#include "platform/richtext/EditorIcons.h"
#include "platform/richtext/RichTextControl.h"
#include "platform/ui/ColorButton.h"
#include "platform/ui/CompactToolBarStyle.h"
#include "platform/ui/FontDialog.h"
#include "platform/ui/ToolBarFocus.h"

#include <QAction>
#include <QComboBox>
#include <QFontDatabase>
#include <QMenu>
#include <QToolBar>

using bn::richtext::EditorCommand;
using bn::richtext::EditorIcon;

namespace {

// What a command does when it is not one of the editor's own handlers: an editor command code.
struct CommandEntry {
    unsigned id;
    const char* key;
    EditorCommand code;
    EditorIcon icon;
};

const CommandEntry kCommands[] = {
    {CRTFEditControl::ID_CUT, "sRtfCut", EditorCommand::Cut, EditorIcon::Cut},
    {CRTFEditControl::ID_COPY, "sRtfCopy", EditorCommand::Copy, EditorIcon::Copy},
    {CRTFEditControl::ID_PASTE, "sRtfPaste", EditorCommand::Paste, EditorIcon::Paste},
    {CRTFEditControl::ID_UNDO, "sRtfUndo", EditorCommand::Undo, EditorIcon::Undo},
    {CRTFEditControl::ID_REDO, "sRtfRedo", EditorCommand::Redo, EditorIcon::Redo},
    {CRTFEditControl::ID_FIND, "sRtfFind", EditorCommand::Find, EditorIcon::Find},
    {CRTFEditControl::ID_DATE_TIME, "sRtfInsDateTime", EditorCommand::InsertDateTime, EditorIcon::DateTime},
    {CRTFEditControl::ID_PAGE_NUMBER, "sRtfInsPageNum", EditorCommand::InsertPageNumber, EditorIcon::PageNumber},
    {CRTFEditControl::ID_PAGE_COUNT, "sRtfInsPageCount", EditorCommand::InsertPageCount, EditorIcon::PageCount},
    {CRTFEditControl::ID_MARKERS, "sRtfMarkers", EditorCommand::ShowMarkers, EditorIcon::Markers},
    {CRTFEditControl::ID_HELP, "sRtfHelp", EditorCommand::Help, EditorIcon::Help},
    {CRTFEditControl::ID_BOLD, "sRtfBold", EditorCommand::Bold, EditorIcon::Bold},
    {CRTFEditControl::ID_ITALIC, "sRtfItalic", EditorCommand::Italic, EditorIcon::Italic},
    {CRTFEditControl::ID_UNDERLINE, "sRtfUnderline", EditorCommand::Underline, EditorIcon::Underline},
    {CRTFEditControl::ID_LEFT, "sRtfLeft", EditorCommand::AlignLeft, EditorIcon::AlignLeft},
    {CRTFEditControl::ID_CENTER, "sRtfCenter", EditorCommand::AlignCenter, EditorIcon::AlignCenter},
    {CRTFEditControl::ID_RIGHT, "sRtfRight", EditorCommand::AlignRight, EditorIcon::AlignRight},
    {CRTFEditControl::ID_JUSTIFY, "sRtfJustify", EditorCommand::Justify, EditorIcon::Justify},
    {CRTFEditControl::ID_BULLETS, "sRtfBullets", EditorCommand::Bullets, EditorIcon::Bullets},
    {CRTFEditControl::ID_INDENT_MORE, "sRtfIncrease", EditorCommand::IncreaseIndent, EditorIcon::IndentMore},
    {CRTFEditControl::ID_INDENT_LESS, "sRtfDecrease", EditorCommand::DecreaseIndent, EditorIcon::IndentLess},
    {CRTFEditControl::ID_INSERT_TABLE, "sInsTableTip", EditorCommand::InsertTable, EditorIcon::Table},
    {CRTFEditControl::ID_INSERT_ROW, "sInsRowTip", EditorCommand::InsertRow, EditorIcon::Table},
    {CRTFEditControl::ID_INSERT_COLUMN, "sInsColTip", EditorCommand::InsertColumn, EditorIcon::Table},
    {CRTFEditControl::ID_DELETE_CELLS, "sDelCellsTip", EditorCommand::DeleteCells, EditorIcon::Table},
    {CRTFEditControl::ID_INSERT_PICTURE, "sRtfInsPicture", EditorCommand::InsertPicture, EditorIcon::Picture},
    {CRTFEditControl::ID_RULER, "sRuler", EditorCommand::Ruler, EditorIcon::Ruler},
    {CRTFEditControl::ID_PRINT_OPTIONS, "sRTFPrintOptions", EditorCommand::PrintOptions, EditorIcon::PrintOptions},
    {CRTFEditControl::ID_PRINT_PREVIEW, "sRTFPrintPreivew", EditorCommand::PrintPreview, EditorIcon::PrintPreview},
    {CRTFEditControl::ID_NUMBERING, "sRtfNumber", EditorCommand::Numbering, EditorIcon::Numbering},
    {CRTFEditControl::ID_OPEN_RTF, "sOpenRTFFile", EditorCommand::OpenFile, EditorIcon::Open},
    {CRTFEditControl::ID_SAVE_RTF, "sSaveRTFFile", EditorCommand::SaveFile, EditorIcon::Save},
    {CRTFEditControl::ID_TABLE, "sRtfTable", EditorCommand::InsertTable, EditorIcon::Table},
    {CRTFEditControl::ID_HYPERLINK, "sHyperLink", EditorCommand::SelectWord, EditorIcon::Hyperlink},
};

const CommandEntry* Find(unsigned id)
{
    for (const CommandEntry& entry : kCommands)
        if (entry.id == id) return &entry;
    return nullptr;
}

// Bar layouts in button order; 0 is a separator.
const unsigned kMainBar[] = {CRTFEditControl::ID_OPEN_RTF, CRTFEditControl::ID_SAVE_RTF, 0,
                             CRTFEditControl::ID_CUT, CRTFEditControl::ID_COPY, CRTFEditControl::ID_PASTE, 0,
                             CRTFEditControl::ID_UNDO, CRTFEditControl::ID_REDO, 0, CRTFEditControl::ID_FIND, 0,
                             CRTFEditControl::ID_DATE_TIME, CRTFEditControl::ID_PAGE_NUMBER,
                             CRTFEditControl::ID_PAGE_COUNT, CRTFEditControl::ID_MARKERS, 0,
                             CRTFEditControl::ID_HELP, 0, CRTFEditControl::ID_TABLE, 0,
                             CRTFEditControl::ID_INSERT_PICTURE, CRTFEditControl::ID_HYPERLINK,
                             CRTFEditControl::ID_RULER};
const unsigned kFormatBar[] = {CRTFEditControl::ID_FONT, 0, CRTFEditControl::ID_SIZE, 0,
                               CRTFEditControl::ID_TEXT_BACK, CRTFEditControl::ID_TEXT_COLOUR,
                               CRTFEditControl::ID_NOTES_BACK, 0, CRTFEditControl::ID_BOLD,
                               CRTFEditControl::ID_ITALIC, CRTFEditControl::ID_UNDERLINE, 0,
                               CRTFEditControl::ID_LEFT, CRTFEditControl::ID_CENTER, CRTFEditControl::ID_RIGHT,
                               CRTFEditControl::ID_JUSTIFY, 0, CRTFEditControl::ID_NUMBERING,
                               CRTFEditControl::ID_BULLETS, CRTFEditControl::ID_INDENT_MORE,
                               CRTFEditControl::ID_INDENT_LESS};

} // namespace

void CRTFEditControl::CreateBars()
{
    m_mainBar = new QToolBar(NotesText("sRtfMainToolbar"), this);
    m_formatBar = new QToolBar(NotesText("sRtfFormatingToolbar"), this);
    for (QToolBar* bar : {m_mainBar, m_formatBar}) {
        bar->setIconSize(QSize(16, 16));
        bar->setMovable(false);
        bar->setFixedHeight(24);
        bar->setContentsMargins(0, 0, 0, 0);
        bn::ui::CompactToolBarStyle::apply(bar);
    }
    auto addCommand = [this](QToolBar* bar, unsigned id) {
        const CommandEntry* entry = Find(id);
        QAction* action = bar->addAction(bn::richtext::editorIcon(entry->icon), NotesText(entry->key));
        action->setData(id);
        action->setToolTip(NotesText(entry->key));
        connect(action, &QAction::triggered, this, [this, id] { onCommand(id); });
    };
    for (unsigned id : kMainBar) {
        if (id == 0) m_mainBar->addSeparator();
        else addCommand(m_mainBar, id);
    }
    for (unsigned id : kFormatBar) {
        if (id == 0) {
            m_formatBar->addSeparator();
        } else if (id == ID_FONT) {
            m_fontList = new QComboBox(m_formatBar);
            m_fontList->setFixedWidth(200);
            m_fontList->setMaxVisibleItems(25);
            m_fontList->setToolTip(NotesText("sRtfFont"));
            m_formatBar->addWidget(m_fontList)->setData(id);
        } else if (id == ID_SIZE) {
            m_sizeList = new QComboBox(m_formatBar);
            m_sizeList->setFixedWidth(50);
            m_sizeList->setMaxVisibleItems(25);
            m_sizeList->setToolTip(NotesText("sRtfFontSize"));
            m_formatBar->addWidget(m_sizeList)->setData(id);
        } else if (id == ID_TEXT_BACK || id == ID_TEXT_COLOUR || id == ID_NOTES_BACK) {
            static const struct {
                unsigned id;
                const char* key;
                bn::ui::ColorButton::Glyph glyph;
                bn::ui::Colorref automatic;
            } buttons[] = {{ID_TEXT_BACK, "sFillColor", bn::ui::ColorButton::Glyph::Fill, 0xFFFFFF},
                           {ID_TEXT_COLOUR, "sTextColor", bn::ui::ColorButton::Glyph::Text, 0x000000},
                           {ID_NOTES_BACK, "sRtfColor", bn::ui::ColorButton::Glyph::Line, 0xFFFFFF}};
            for (const auto& b : buttons) {
                if (b.id != id) continue;
                auto* button = new bn::ui::ColorButton(m_formatBar);
                button->setGlyph(b.glyph);
                button->setDefaultColor(b.automatic);
                button->setColor(b.automatic);
                button->setToolTip(NotesText(b.key));
                button->setEntryTexts(NotesText("sAutomaticColor"), NotesText("sMoreColors"));
                button->setCustomColorChooser([this](QWidget*, bn::ui::Colorref initial) -> std::optional<bn::ui::Colorref> {
                    if (auto colour = Dialogs().ChooseColour(this, bn::ui::toQColor(initial)))
                        return bn::ui::toColorref(*colour);
                    return std::nullopt;
                });
                connect(button, &bn::ui::ColorButton::colorPicked, this,
                        [this, id](bn::ui::Colorref colour) { OnColourChosen(id, bn::ui::toQColor(colour)); });
                m_formatBar->addWidget(button)->setData(id);
                (id == ID_TEXT_BACK ? m_textBack : id == ID_TEXT_COLOUR ? m_textColour : m_notesBack) = button;
            }
        } else {
            addCommand(m_formatBar, id);
        }
    }
    for (QToolBar* bar : {m_mainBar, m_formatBar}) {
        for (QAction* action : bar->actions()) action->setCheckable(false);
        bn::ui::keepOutOfTabChain(bar); // Tab goes to the text, not through the tool bars
    }
    connect(m_fontList, &QComboBox::activated, this, [this] { ApplyFontLists(); });
    connect(m_sizeList, &QComboBox::activated, this, [this] { ApplyFontLists(); });
}

void CRTFEditControl::FillLists()
{
    m_fontList->setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    m_sizeList->setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    m_fontList->addItems(bn::ui::fontFaceNames());
    for (int size = 6; size <= 63; ++size) m_sizeList->addItem(QString::number(size));
}

bool CRTFEditControl::onCommand(unsigned id)
{
    switch (id) {
    case ID_TABLE: {
        QMenu* menu = CreateTableMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(mapToGlobal(QPoint(335, 22)));
        return true;
    }
    case ID_HYPERLINK: OnHyperlink(); return true;
    case ID_INSERT_PICTURE:
    case ID_OPEN_RTF:
        m_control->runCommand(Find(id)->code);
        ReportChange();
        UpdateFormatBar();
        return true;
    default: break;
    }
    const CommandEntry* entry = Find(id);
    if (!entry) return false;
    m_control->runCommand(entry->code);
    UpdateCommandStates();
    return true;
}

bool CRTFEditControl::onUpdate(unsigned id, bn::ui::CommandState& state)
{
    const bool notesLocked = m_host && m_host->GetNotesLock();
    switch (id) {
    case ID_TABLE:
    case ID_HYPERLINK:
        state.enabled = true;
        return true;
    case ID_FONT:
    case ID_SIZE:
    case ID_TEXT_BACK:
    case ID_TEXT_COLOUR:
    case ID_NOTES_BACK:
        state.enabled = !notesLocked;
        return true;
    case ID_OPEN_RTF:
        state.enabled = !notesLocked && m_control->isCommandEnabled(EditorCommand::OpenFile);
        return true;
    case ID_CELL_FILL:
    case ID_CELL_LINES:
        state.enabled = m_control->isCommandEnabled(EditorCommand::CellFill);
        return true;
    default: break;
    }
    const CommandEntry* entry = Find(id);
    if (!entry) return false;
    state.enabled = m_control->isCommandEnabled(entry->code);
    state.checked = m_control->isCommandChecked(entry->code);
    return true;
}

void CRTFEditControl::UpdateCommandStates()
{
    for (QToolBar* bar : {m_mainBar, m_formatBar}) {
        for (QAction* action : bar->actions()) {
            const unsigned id = action->data().toUInt();
            bn::ui::CommandState state;
            if (!id || !onUpdate(id, state)) continue;
            action->setEnabled(state.enabled);
            if (QWidget* widget = bar->widgetForAction(action)) {
                widget->setEnabled(state.enabled);
                if (auto* button = qobject_cast<QToolButton*>(widget);
                    button && !qobject_cast<bn::ui::ColorButton*>(widget)) {
                    button->setCheckable(true);
                    button->setChecked(state.checked);
                }
            }
        }
    }
}

QMenu* CRTFEditControl::CreateContextMenu()
{
    auto* menu = new QMenu(this);
    auto add = [this, menu](unsigned id, const char* key) {
        bn::ui::CommandState state;
        onUpdate(id, state);
        QAction* action = menu->addAction(NotesText(key), this, [this, id] { onCommand(id); });
        action->setEnabled(state.enabled);
    };
    add(ID_CUT, "miCut");
    add(ID_COPY, "miCopy");
    add(ID_PASTE, "miPaste");
    menu->addSeparator();
    add(ID_HYPERLINK, "miRTFHyperlink");
    menu->addSeparator();
    add(ID_PRINT_OPTIONS, "miRTFPrintOptions");
    add(ID_PRINT_PREVIEW, "miRTFPrintPreview");
    return menu;
}

QMenu* CRTFEditControl::CreateTableMenu()
{
    auto* menu = new QMenu(this);
    for (const auto& [id, key] : {std::pair{ID_INSERT_TABLE, "miInsertTable"}, std::pair{ID_INSERT_ROW, "miInsertRow"},
                                  std::pair{ID_INSERT_COLUMN, "miInsertCol"}, std::pair{ID_DELETE_CELLS, "miDelCells"}}) {
        bn::ui::CommandState state;
        onUpdate(id, state);
        QAction* action = menu->addAction(bn::richtext::editorIcon(EditorIcon::Table), NotesText(key), this,
                                          [this, id = unsigned(id)] { onCommand(id); });
        action->setEnabled(state.enabled);
    }
    const bool inTable = m_control->isCommandEnabled(EditorCommand::CellFill) &&
                         m_control->isCommandEnabled(EditorCommand::CellBorders);
    for (const auto& [id, key, title, icon] :
         {std::tuple{ID_CELL_FILL, "miFillColor", "diFillColor", EditorIcon::FillColor},
          std::tuple{ID_CELL_LINES, "miLineColor", "diLineColor", EditorIcon::LineColor}}) {
        if (!inTable) {
            menu->addAction(bn::richtext::editorIcon(icon), NotesText(key))->setEnabled(false);
            continue;
        }
        const unsigned commandId = id;
        QMenu* palette = CreatePaletteMenu(
            menu, [this, commandId](const QColor& colour) { OnColourChosen(commandId, colour); },
            [this, commandId] {
                if (auto colour = Dialogs().ChooseColour(this, Qt::white)) OnColourChosen(commandId, *colour);
            });
        palette->setTitle(NotesText(title));
        palette->setIcon(bn::richtext::editorIcon(icon));
        menu->addMenu(palette);
    }
    return menu;
}
