// The ink control's tool bar and commands: ink modes and drawing tools, pen width and colours,
// erasing, stacking order, the drawing clipboard, pictures and files dropped on the control, the
// note saved as a picture, and the caption editor's close command.
#include "Brennic/core/CParams.h"
#include "Brennic/core/CTask.h"
#include "Brennic/core/CTaskNote.h"
#include "Brennic/core/Globals.h"
#include "Brennic/notes/CDrawDoc.h"
#include "Brennic/notes/CDrawEditor.h"
#include "Brennic/notes/CDrawTool.h"
#include "Brennic/notes/CInkBitmap.h"
#include "Brennic/notes/CInkControl.h"
#include "Brennic/notes/IInkControlHost.h"
#include "Brennic/notes/InkToolIcons.h"
#include "Brennic/notes/NotesText.h"
#include "platform/ink/Overlay.h"
#include "platform/ui/ColorButton.h"
#include "platform/ui/ToolBarFocus.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QMenu>
#include <QToolBar>

#include <algorithm>

namespace
{

// The text and tool tip keys of each command.
struct CommandText {
    // The command this entry names; `text` and `tip` are keys handed to NotesText for the button's
    // label and its tool tip.
    unsigned id;
    const char* text;
    const char* tip;
};

// Searched one entry at a time by TextOf. Ids with no entry here, such as the clipboard commands,
// get no label or tip from it.
constexpr CommandText kCommandTexts[] = {
    {CInkControl::CmdDraw, "sTabletDraw", "sTabletDrawTip"},
    {CInkControl::CmdErase, "sTabletErase", "sTabletEraseTip"},
    {CInkControl::CmdLasso, "sTabletLasso", "sTabletLassoTip"},
    {CInkControl::CmdArrow, "sTabletArrow", "sTabletArrowTip"},
    {CInkControl::CmdText, "sTabletText", "sTabletTextTip"},
    {CInkControl::CmdLine, "sTabletLine", "sTabletLineTip"},
    {CInkControl::CmdRect, "sTabletRect", "sTabletRectTip"},
    {CInkControl::CmdRoundRect, "sTabletRoundRect", "sTabletRoundRectTip"},
    {CInkControl::CmdEllipse, "sTabletEllipse", "sTabletEllipseTip"},
    {CInkControl::CmdPoly, "sTabletPoly", "sTabletPolyTip"},
    {CInkControl::CmdOle, "sTabletOle", "sTabletOleTip"},
    {CInkControl::CmdPenWidth, "sPenWidth", "sPenWidthTip"},
    {CInkControl::CmdNotesFillColor, "sFillColor", "sFillColorTip"},
    {CInkControl::CmdCaptionFillColor, "sFillColor", "sFillColorTip"},
    {CInkControl::CmdNotesTextColor, "sTextColor", "sTextColorTip"},
    {CInkControl::CmdCaptionTextColor, "sTextColor", "sTextColorTip"},
    {CInkControl::CmdEraseSelection, "Erase the selection", "Erase"},
    {CInkControl::CmdMoveToFront, "sTabletMoveToFront", "sTabletMoveToFrontTip"},
    {CInkControl::CmdMoveToBack, "sTabletMoveToBack", "sTabletMoveToBackTip"},
    {CInkControl::CmdMoveFront, "sTabletMoveFront", "sTabletMoveFrontTip"},
    {CInkControl::CmdMoveBack, "sTabletMoveBack", "sTabletMoveBackTip"},
    {CInkControl::CmdSaveImage, "sTabletSaveImg", "sTabletSaveImgTip"},
    {CInkControl::CmdPrintImage, "sTabletPrintImg", "sTabletPrintImg"},
    {CInkControl::CmdRecognize, "sTabletRecognize", "sTabletRecognizeTip"},
    {CInkControl::CmdClose, "sTabletClose", "sTabletCloseTip"},
};

// The buttons of the two tool bars; 0 is a separator.
constexpr unsigned kCaptionButtons[] = {250, 251, 252, 0, 229, 0, 376, 377, 0, 268, 0, 261};
// Sets the order of the notes tool bar. 229 becomes the pen-width box, 374 and 375 become the two
// colour buttons, and every other id becomes a QAction. Each list holds exactly one fill and one
// text colour id, so both button pointers get set in either mode.
constexpr unsigned kNotesButtons[] = {344, 381,   0, 339, 340, 364, 363, 362, 365, 357, 358, 250, 251, 252,
                                      0,   57632, 0, 366, 367, 368, 369, 0,   229, 0,   374, 375, 0,   268};

// Returns null for the separator id 0 and for any id not in kCommandTexts. BuildToolBar
// dereferences the result only for the pen-width and colour ids, which both lists give entries.
const CommandText* TextOf(unsigned id)
{
    for (const CommandText& t : kCommandTexts)
        if (t.id == id) return &t;
    return nullptr;
}

// The drawing tool or ink mode each tool command chooses.
constexpr std::pair<unsigned, DrawToolKind> kToolCommands[] = {
    {CInkControl::CmdArrow, DrawToolKind::Select},
    {CInkControl::CmdText, DrawToolKind::Text},
    {CInkControl::CmdLine, DrawToolKind::Line},
    {CInkControl::CmdRect, DrawToolKind::Rectangle},
    {CInkControl::CmdRoundRect, DrawToolKind::RoundRectangle},
    {CInkControl::CmdEllipse, DrawToolKind::Ellipse},
    {CInkControl::CmdPoly, DrawToolKind::Polygon},
    {CInkControl::CmdDraw, DrawToolKind::Ink},
    {CInkControl::CmdErase, DrawToolKind::InkErase},
    {CInkControl::CmdLasso, DrawToolKind::InkSelect},
};

// A value here marks a tool command. BuildToolBar makes such buttons checkable, and onCommand and
// onUpdate handle them before their switch statements.
std::optional<DrawToolKind> ToolOf(unsigned id)
{
    for (const auto& [command, kind] : kToolCommands)
        if (command == id) return kind;
    return std::nullopt;
}

// Ids the control answers without doing anything itself: the pen-width box and the colour
// buttons act through their own widgets, and the tool bars cannot be hidden.
bool IsWidgetCommand(unsigned id)
{
    // True means the id counts as handled, so onCommand and onUpdate return true for it without
    // acting.
    switch (id) {
    case CInkControl::CmdPenWidth:
    case CInkControl::CmdNotesFillColor:
    case CInkControl::CmdNotesTextColor:
    case CInkControl::CmdCaptionFillColor:
    case CInkControl::CmdCaptionTextColor:
    case CInkControl::CmdCaptionToolBar:
    case CInkControl::CmdNotesToolBar:
        return true;
    default:
        return false;
    }
}

} // namespace

// Builds the buttons of the mode that is set when it runs, so SetNotesMode has to be called first.
// The bar, the box and the colour buttons are Qt children of this control.
void CInkControl::BuildToolBar()
{
    m_pToolBar = new QToolBar(NotesText("sInkToolbar"), this);
    m_pToolBar->setObjectName(QStringLiteral("sInkToolbar"));
    m_pToolBar->setIconSize(QSize(16, 16));
    m_pToolBar->setMovable(false);
    m_pToolBar->setFixedHeight(ToolBarHeight);
    m_pToolBar->setContentsMargins(0, 0, 0, 0);
    // The control paints only below its tool bar; the bar paints its own background.
    m_pToolBar->setAutoFillBackground(true);
    // Only the caption and notes lists exist; m_bNotesMode picks between them.
    const auto buttons =
        m_bNotesMode ? std::span<const unsigned>(kNotesButtons) : std::span<const unsigned>(kCaptionButtons);
    for (const unsigned id : buttons) {
        // This lookup also runs for separators, where it yields null. That result is never used.
        const CommandText* text = TextOf(id);
        if (id == 0) {
            m_pToolBar->addSeparator();
        } else if (id == CmdPenWidth) {
            // The box handles CmdPenWidth itself; onCommand only reports that id as handled.
            m_pPenWidth = new QComboBox(m_pToolBar);
            m_pPenWidth->setObjectName(QStringLiteral("229"));
            m_pPenWidth->setFixedWidth(100);
            m_pPenWidth->setMaxVisibleItems(4);
            m_pPenWidth->setToolTip(NotesText(text->tip));
            // Four entries, index 0 to 3; OnPenWidthChosen turns index i into pen width i + 1.
            for (const char* key : {"sVeryFine", "sFine", "sMedium", "sThick"})
                m_pPenWidth->addItem(NotesText(key));
            // Index 1 ("sFine") is width 2, the same width ApplyColor assumes when a topic has no
            // note.
            m_pPenWidth->setCurrentIndex(1);
            // QComboBox::activated fires only when the user picks an entry, so setting the index
            // from code does not write a width to the topic.
            connect(m_pPenWidth, &QComboBox::activated, this, [this](int index) { OnPenWidthChosen(index); });
            m_pToolBar->addWidget(m_pPenWidth);
        } else if (id == CmdNotesFillColor || id == CmdCaptionFillColor || id == CmdNotesTextColor ||
                   id == CmdCaptionTextColor) {
            const bool fill = id == CmdNotesFillColor || id == CmdCaptionFillColor;
            auto* button = new bn::ui::ColorButton(m_pToolBar);
            // Each widget's object name is its command id as a decimal string, the same form the
            // pen box uses ("229").
            button->setObjectName(QString::number(id));
            button->setToolTip(NotesText(text->tip));
            button->setGlyph(fill ? bn::ui::ColorButton::Glyph::Fill : bn::ui::ColorButton::Glyph::Line);
            // The default entry is the entry without colour.
            button->setDefaultColor(bn::ui::ColorButton::NoColor);
            button->setEntryTexts(NotesText(fill ? "sNoFill" : "sNoOutLine"), NotesText("sMoreColors"));
            // Without a current topic the chooser gives no colour and opens no dialog.
            button->setCustomColorChooser(
                [this](QWidget*, bn::ui::Colorref initial) -> std::optional<bn::ui::Colorref> {
                    return CurrentTask() ? AskCustomColor(initial) : std::nullopt;
                });
            // The button's no-colour value becomes an empty optional. ApplyColor then treats it as
            // "no fill" or "no outline".
            connect(button, &bn::ui::ColorButton::colorPicked, this, [this, id](bn::ui::Colorref colour) {
                ApplyColor(id, colour == bn::ui::ColorButton::NoColor ? std::nullopt : std::optional<COLORREF>(colour));
            });
            (fill ? m_pFillButton : m_pTextButton) = button;
            m_pToolBar->addWidget(button);
        } else {
            // When an id has no text entry, its label falls back to the id number.
            QAction* action =
                m_pToolBar->addAction(InkToolIcon(id), text ? NotesText(text->text) : QString::number(id));
            action->setObjectName(QString::number(id));
            if (text) action->setToolTip(NotesText(text->tip));
            // Only tool commands can be checked; UpdateToolBar sets their checked state from the
            // current tool.
            action->setCheckable(ToolOf(id).has_value());
            // Clicks go through onCommand, the same path the menus use.
            connect(action, &QAction::triggered, this, [this, id] { onCommand(id); });
            // m_actions holds only the QAction buttons. The box and the colour buttons are not in
            // it, so UpdateToolBar does not touch them.
            m_actions[id] = action;
        }
    }
    bn::ui::keepOutOfTabChain(m_pToolBar);
    m_pToolBar->show();
    // UpdateColorButtons ends by calling UpdateToolBar, so the new bar starts with correct colours
    // and button states.
    UpdateColorButtons();
}

// Each action's enabled and checked state comes from onUpdate, so both follow one set of rules.
void CInkControl::UpdateToolBar()
{
    for (const auto& [id, action] : m_actions) {
        bn::ui::CommandState state;
        onUpdate(id, state);
        action->setEnabled(state.enabled);
        action->setChecked(state.checked);
    }
}

// Returns true for commands it handles or reports as handled. Any other id returns false so the
// caller can pass it on.
bool CInkControl::onCommand(unsigned id)
{
    // CurrentToolKind is shared by the whole program and is set before IsInkMode reads it.
    if (const auto tool = ToolOf(id)) {
        // The ink modes keep the overlay collecting; a drawing tool takes the mouse from it.
        CurrentToolKind = *tool;
        const bool ink = IsInkMode();
        if (ink) {
            // The pen tool maps to Ink and the eraser to Delete. The only other ink mode, the
            // lasso, maps to Select.
            m_pOverlay->setMode(*tool == DrawToolKind::Ink        ? bn::ink::Overlay::Mode::Ink
                                : *tool == DrawToolKind::InkErase ? bn::ink::Overlay::Mode::Delete
                                                                  : bn::ink::Overlay::Mode::Select);
        }
        // A drawing tool, or a read-only control, leaves the overlay disabled, so mouse input goes
        // to the drawing editor.
        m_pOverlay->setEnabled(ink && !m_bReadOnly);
        // Picking the pen clears any selection of drawing objects.
        if (*tool == DrawToolKind::Ink && m_pDrawEditor) m_pDrawEditor->Select(nullptr, false);
        setCursor(*tool == DrawToolKind::Text  ? Qt::IBeamCursor
                  : *tool == DrawToolKind::Ink ? Qt::CrossCursor
                                               : Qt::ArrowCursor);
        UpdateColorButtons();
        update();
        return true;
    }
    switch (id) {
    case CmdOle:
        InsertObject();
        return true;
    case CmdEraseSelection:
        Erase(false);
        return true;
    case CmdMoveToFront:
        if (m_pDrawEditor) m_pDrawEditor->MoveToFront();
        return true;
    case CmdMoveToBack:
        if (m_pDrawEditor) m_pDrawEditor->MoveToBack();
        return true;
    case CmdMoveFront:
        if (m_pDrawEditor) m_pDrawEditor->MoveForward();
        return true;
    case CmdMoveBack:
        if (m_pDrawEditor) m_pDrawEditor->MoveBackward();
        return true;
    // Cut and Paste change the selection, so the colour buttons are refreshed. Copy only affects
    // whether Paste is enabled, so the tool bar alone is refreshed.
    case CmdCut:
        if (m_pDrawEditor) m_pDrawEditor->Cut();
        UpdateColorButtons();
        return true;
    case CmdCopy:
        if (m_pDrawEditor) m_pDrawEditor->Copy();
        UpdateToolBar();
        return true;
    case CmdPaste:
        if (m_pDrawEditor) m_pDrawEditor->Paste();
        UpdateColorButtons();
        return true;
    case CmdSaveImage:
        SavePicture();
        return true;
    case CmdPrintImage:
        if (m_pHost) m_pHost->ShowPrintPreview();
        return true;
    case CmdRecognize:
        RunRecognizeCommand();
        return true;
    case CmdClose:
        // In notes mode the close command does nothing, but it still counts as handled.
        if (!m_bNotesMode) CloseCaptionEditor();
        return true;
    default:
        return IsWidgetCommand(id);
    }
}

// Every command starts out enabled and unchecked. Ids it does not know return false with that
// state unchanged.
bool CInkControl::onUpdate(unsigned id, bn::ui::CommandState& state)
{
    state.enabled = true;
    state.checked = false;
    if (const auto tool = ToolOf(id)) {
        state.checked = CurrentToolKind == *tool;
        return true;
    }
    const CDrawDoc* drawing = Drawing();
    // m_pDrawEditor is dereferenced only when Drawing() returns a document.
    const bool selection = drawing && m_pDrawEditor->HasSelection();
    switch (id) {
    case CmdEraseSelection:
        state.enabled =
            !m_pOverlay->selection().empty() || selection || (drawing && !drawing->GetBackground().GetImage().IsNull());
        return true;
    case CmdMoveToFront:
    case CmdMoveToBack:
    case CmdMoveFront:
    case CmdMoveBack:
        state.enabled = drawing && m_pDrawEditor->CanReorder();
        return true;
    case CmdCut:
    case CmdCopy:
        state.enabled = selection;
        return true;
    case CmdPaste:
        state.enabled = drawing && m_pDrawEditor->CanPaste();
        return true;
    case CmdClose:
        state.enabled = !m_bNotesMode;
        return true;
    case CmdOle:
        state.enabled = drawing != nullptr;
        return true;
    case CmdSaveImage:
    case CmdPrintImage:
    case CmdRecognize:
        return true;
    default:
        // The widget commands are reported as handled and enabled.
        return IsWidgetCommand(id);
    }
}

// Stores the width on the current topic: the note's ink settings in notes mode, the topic's own
// pen width for a caption. It also saves the width as the default in the settings and sets it on
// the overlay's pen. Nothing happens without a topic.
void CInkControl::OnPenWidthChosen(int index)
{
    CTask* task = CurrentTask();
    if (!task) return;
    // Example: index 2 ("sMedium") gives width 3.
    const LONG width = index + 1; // 1 very fine .. 4 thick
    if (m_bNotesMode) {
        if (CTaskNote* note = task->InternalGetNote()) {
            LONG pen = 0, fill = 0;
            // The note's pen colour and fill are read first so that writing them back changes only
            // the width.
            note->GetTabletInfoNotes(nullptr, &pen, &fill);
            note->SetTabletInfoNotes(width, pen, fill);
        }
        if (g_pParams) g_pParams->NotePenWidth = width;
    } else {
        task->put_PenWidth(width);
        if (g_pParams) g_pParams->CaptionPenWidth = width;
    }
    bn::ink::DrawingAttributes& pen = m_pOverlay->defaultAttributes();
    // This applies to strokes drawn from now on. Width 3 becomes 3 × InkUnitsPerPixel on both
    // axes.
    pen.width = pen.height = width * bn::ink::InkUnitsPerPixel;
}

// Receives colours from both colour buttons. In notes mode a selection of drawing objects takes
// the colour first; only when none does the colour go to the note or the topic. Ids other than the
// four colour commands return without a refresh.
void CInkControl::ApplyColor(unsigned id, std::optional<COLORREF> colour)
{
    CTask* task = CurrentTask();
    if (!task) return;
    CTaskNote* note = task->InternalGetNote();
    // These values are used when the topic has no note: width 2, black pen, white paper.
    LONG width = 2, pen = 0, fill = 0xFFFFFF;
    if (note) note->GetTabletInfoNotes(&width, &pen, &fill);
    switch (id) {
    case CmdNotesTextColor:
        // Selected drawing objects take the colour; otherwise it is the note's pen. The entry
        // without colour outlines nothing; it is never a pen colour.
        if (!(Drawing() && m_pDrawEditor->ApplyLineColor(colour)) && colour) {
            if (note) note->SetTabletInfoNotes(width, LONG(*colour), fill);
            if (g_pParams) g_pParams->NoteInkColor = *colour;
            // The overlay gets only the low 24 bits of the colour.
            m_pOverlay->defaultAttributes().color = *colour & 0xFFFFFF;
            if (m_pHost) m_pHost->ChangeInkNotes();
        }
        break;
    case CmdCaptionTextColor:
        if (colour) {
            task->InternalSetForeColor(*colour);
            if (g_pParams) g_pParams->CaptionInkColor = *colour;
            // The overlay's pen colour is read back from the topic, not taken straight from the
            // chosen value.
            m_pOverlay->defaultAttributes().color = task->InternalGetForeColor() & 0xFFFFFF;
        }
        break;
    case CmdNotesFillColor:
        // Without a selection the paper takes the colour; no fill is white paper.
        if (!(Drawing() && m_pDrawEditor->ApplyFillColor(colour))) {
            // The no-fill entry stores white paper (0xFFFFFF).
            if (note) note->SetTabletInfoNotes(width, pen, LONG(colour.value_or(0xFFFFFF)));
            if (m_pHost) m_pHost->ChangeInkNotes();
        }
        break;
    case CmdCaptionFillColor:
        // A caption's no fill is stored as 0xFFFFFFFF, which is distinct from white (0xFFFFFF).
        task->put_FillColor(LONG(colour.value_or(0xFFFFFFFF)));
        if (m_pHost) m_pHost->RepaintTree();
        break;
    default:
        return;
    }
    UpdateColorButtons();
    update();
}

// COLORREF keeps red in the low byte. For example, 0x0000FF opens the dialog on QColor(255, 0, 0).
std::optional<COLORREF> CInkControl::AskCustomColor(COLORREF initial)
{
    const QColor chosen = QColorDialog::getColor(
        QColor(int(initial & 0xFF), int((initial >> 8) & 0xFF), int((initial >> 16) & 0xFF)), this);
    if (!chosen.isValid()) return std::nullopt;
    // Packs the colour back into the same layout: QColor(0, 128, 255) gives 0xFF8000. A cancelled
    // dialog gives an invalid colour, which returns an empty optional.
    return COLORREF(chosen.red()) | COLORREF(chosen.green()) << 8 | COLORREF(chosen.blue()) << 16;
}

// Before BuildToolBar has made the buttons, only the action states are refreshed.
void CInkControl::UpdateColorButtons()
{
    if (!m_pFillButton || !m_pTextButton) return UpdateToolBar();
    using bn::ui::ColorButton;
    CTask* task = CurrentTask();
    bool fillEnabled = true, textEnabled = true;
    if (!task) {
        m_pFillButton->setColor(0xFFFFFF);
        m_pTextButton->setColor(0x000000);
    } else if (m_bNotesMode) {
        LONG pen = 0, fill = 0xFFFFFF;
        if (CTaskNote* note = task->InternalGetNote()) note->GetTabletInfoNotes(nullptr, &pen, &fill);
        const CDrawDoc* drawing = Drawing();
        if (drawing && m_pDrawEditor->HasSelection()) {
            // When objects are selected, the buttons show the first selected object's colours, or
            // no colour when it has no fill or outline. front() is read only after HasSelection
            // has confirmed a selection.
            const CDrawObj* first = m_pDrawEditor->GetSelection().front();
            m_pFillButton->setColor(first->IsNoFill() ? ColorButton::NoColor : first->GetFillColor());
            m_pTextButton->setColor(first->IsNoOutline() ? ColorButton::NoColor : first->GetLineColor());
            fillEnabled = m_pDrawEditor->CanFillSelection();
            textEnabled = m_pDrawEditor->CanOutlineSelection();
        } else {
            m_pFillButton->setColor(COLORREF(fill));
            m_pTextButton->setColor(COLORREF(pen));
            // Without a selection the fill is the paper's, which a background picture covers.
            fillEnabled = !(drawing && !drawing->GetBackground().GetImage().IsNull());
        }
    } else {
        LONG fill = 0xFFFFFF;
        // A caption's fill stays white when the call leaves the value unchanged.
        task->get_FillColor(&fill);
        m_pFillButton->setColor(COLORREF(fill));
        m_pTextButton->setColor(task->InternalGetForeColor());
    }
    m_pFillButton->setEnabled(fillEnabled);
    m_pTextButton->setEnabled(textEnabled);
    UpdateToolBar();
}

// Removes selected strokes and selected drawing objects. When nothing is selected, the tool bar's
// erase can also remove the background picture.
void CInkControl::Erase(bool fromKeyboard)
{
    // This is read before deleteSelection empties the stroke selection. Without it, erasing
    // strokes would go on to offer removal of the background.
    const bool strokesSelected = !m_pOverlay->selection().empty();
    m_pOverlay->deleteSelection();
    CDrawDoc* drawing = Drawing();
    if (drawing) {
        if (m_pDrawEditor->HasSelection()) {
            m_pDrawEditor->Erase();
        } else if (!fromKeyboard && !strokesSelected && !drawing->GetBackground().GetImage().IsNull() &&
                   Ask(NotesText("sRemoveBackground"))) {
            // Nothing selected: the tool bar's erase offers to remove the background picture.
            m_pDrawEditor->Erase();
        }
    }
    UpdateColorButtons();
    update();
}

// Ignored outside notes mode, without a drawing, or for a null image. The drop point is in window
// coordinates: it is kept inside the client area, then moved into the document by the scroll
// offset.
void CInkControl::DropPicture(int x, int y, const QImage& picture, bool asBackground)
{
    if (!m_bNotesMode || !Drawing() || picture.isNull()) return;
    std::optional<DrawPicture> stored = DrawPicture::FromImage(picture);
    if (!stored) return;
    const QPoint at = DocumentPoint(LimitToClient(QPoint(x, y)));
    m_pDrawEditor->AddPicture({at.x(), at.y()}, std::move(*stored), asBackground);
    // After a picture object is added, the select tool is chosen. A background drop keeps the
    // current tool.
    if (!asBackground) onCommand(CmdArrow);
    UpdateColorButtons();
    update();
}

void CInkControl::OnDropFile(const std::filesystem::path& path)
{
    if (!m_bNotesMode || !Drawing()) return;
    // A file drop brings no position, so the object goes where the cursor is now.
    const QPoint at = DocumentPoint(LimitToClient(mapFromGlobal(QCursor::pos())));
    // The wait cursor is set and restored around the editor call only; each set here is paired
    // with the restore below.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_pDrawEditor->DropFile(path, {at.x(), at.y()});
    QApplication::restoreOverrideCursor();
    onCommand(CmdArrow);
}

QString CInkControl::AskObjectFile()
{
    return QFileDialog::getOpenFileName(this, NotesText("sTabletOle"));
}

// Does nothing without a drawing or when the file dialog is cancelled.
void CInkControl::InsertObject()
{
    if (!Drawing()) return;
    const QString file = AskObjectFile();
    if (file.isEmpty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The object goes 10 pixels from the left and 40 below the top of the visible paper. Scrolled
    // by 300, it lands at y = 340.
    m_pDrawEditor->EmbedFile(file.toStdU16String(), {10, 40 + m_nScrollOffset});
    QApplication::restoreOverrideCursor();
    onCommand(CmdArrow);
}

// The picture is saved as JPEG, so ".jpeg" is appended unless the name already ends in ".jpeg" or
// ".jpg" in any case. "note" becomes "note.jpeg"; "a.JPG" stays as it is. A cancelled dialog
// returns an empty path.
QString CInkControl::AskPicturePath()
{
    const QString name = NotesText("sNotesPicture");
    QString path =
        QFileDialog::getSaveFileName(this, name, name + QStringLiteral(".jpeg"), name + QStringLiteral(" (*.jpeg)"));
    if (!path.isEmpty() && !path.endsWith(QLatin1String(".jpeg"), Qt::CaseInsensitive) &&
        !path.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive))
        path += QStringLiteral(".jpeg");
    return path;
}

// The picture shows the ink and the note's drawing on the note's fill colour, or on white when the
// topic has no note.
void CInkControl::SavePicture()
{
    const QString path = AskPicturePath();
    CTask* task = CurrentTask();
    if (path.isEmpty() || !task) return;
    LONG fill = 0xFFFFFF;
    if (CTaskNote* note = task->InternalGetNote()) note->GetTabletInfoNotes(nullptr, nullptr, &fill);
    // The opacity is 255, the largest value the BYTE parameter takes.
    const auto bitmap = RenderToBitmap(task, true, COLORREF(fill), 255);
    // The bitmap is used as a CInkBitmap to reach its QImage.
    const auto* picture = static_cast<const CInkBitmap*>(bitmap.get());
    // If the write fails, the user sees a message; nothing else changes.
    if (!picture->Image().save(path, "JPEG")) Tell(NotesText("sNotesPictureNotSaved"));
}

// The owner is told first, while the control still holds the ink. The control is then hidden, the
// tree is told that the topic changed, and caption editing ends.
void CInkControl::CloseCaptionEditor()
{
    if (m_pEvents) m_pEvents->OnInkChanged();
    hide();
    if (CTask* task = CurrentTask()) {
        if (m_pHost) m_pHost->FireTaskUpdate(task->InternalGetID());
    }
    if (m_pHost) m_pHost->EndCaptionEditing();
}

// Only notes mode with a current topic gets a menu. Its Cut, Copy and Paste entries are enabled by
// the same onUpdate rules as the tool bar.
void CInkControl::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_bNotesMode || !CurrentTask()) return;
    QMenu menu(this);
    menu.setTitle(NotesText("miNotesMenu"));
    for (const auto& [id, key] :
         {std::pair{unsigned(CmdCut), "miCut"}, {unsigned(CmdCopy), "miCopy"}, {unsigned(CmdPaste), "miPaste"}}) {
        QAction* action = menu.addAction(NotesText(key));
        bn::ui::CommandState state;
        onUpdate(id, state);
        action->setEnabled(state.enabled);
        // The command id is stored on the entry so the chosen entry can be dispatched below.
        action->setData(id);
    }
    // A dismissed menu returns null and runs no command.
    if (QAction* chosen = menu.exec(event->globalPos())) onCommand(chosen->data().toUInt());
}
