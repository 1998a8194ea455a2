// The ink control's tool bar and commands: ink modes and drawing tools, pen width and colours,
// erasing, stacking order, the drawing clipboard, pictures and files dropped on the control, the
// note saved as a picture, and the caption editor's close command.
#include "Brennic/core/CParams.h"
#include "Brennic/core/CTask.h"
#include "Brennic/core/CTaskNote.h"
#include "Brennic/core/Globals.h"
#include "Brennic/notes/CInkBitmap.h"
#include "Brennic/notes/CInkControl.h"
#include "Brennic/notes/IInkControlHost.h"
#include "Brennic/notes/InkColorButton.h"
#include "Brennic/notes/InkText.h"
#include "Brennic/notes/InkToolIcons.h"
#include "platform/ink/Overlay.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QImageReader>
#include <QMenu>
#include <QToolBar>

#include <algorithm>

namespace
{

// The text and tool tip keys of each command.
struct CommandText {
    unsigned id;
    const char16_t* text;
    const char16_t* tip;
};

constexpr CommandText kCommandTexts[] = {
    {CInkControl::CmdDraw, u"sTabletDraw", u"sTabletDrawTip"},
    {CInkControl::CmdErase, u"sTabletErase", u"sTabletEraseTip"},
    {CInkControl::CmdLasso, u"sTabletLasso", u"sTabletLassoTip"},
    {CInkControl::CmdArrow, u"sTabletArrow", u"sTabletArrowTip"},
    {CInkControl::CmdText, u"sTabletText", u"sTabletTextTip"},
    {CInkControl::CmdLine, u"sTabletLine", u"sTabletLineTip"},
    {CInkControl::CmdRect, u"sTabletRect", u"sTabletRectTip"},
    {CInkControl::CmdRoundRect, u"sTabletRoundRect", u"sTabletRoundRectTip"},
    {CInkControl::CmdEllipse, u"sTabletEllipse", u"sTabletEllipseTip"},
    {CInkControl::CmdPoly, u"sTabletPoly", u"sTabletPolyTip"},
    {CInkControl::CmdOle, u"sTabletOle", u"sTabletOleTip"},
    {CInkControl::CmdPenWidth, u"sPenWidth", u"sPenWidthTip"},
    {CInkControl::CmdNotesFillColor, u"sFillColor", u"sFillColorTip"},
    {CInkControl::CmdCaptionFillColor, u"sFillColor", u"sFillColorTip"},
    {CInkControl::CmdNotesTextColor, u"sTextColor", u"sTextColorTip"},
    {CInkControl::CmdCaptionTextColor, u"sTextColor", u"sTextColorTip"},
    {CInkControl::CmdEraseSelection, u"Erase the selection", u"Erase"},
    {CInkControl::CmdMoveToFront, u"sTabletMoveToFront", u"sTabletMoveToFrontTip"},
    {CInkControl::CmdMoveToBack, u"sTabletMoveToBack", u"sTabletMoveToBackTip"},
    {CInkControl::CmdMoveFront, u"sTabletMoveFront", u"sTabletMoveFrontTip"},
    {CInkControl::CmdMoveBack, u"sTabletMoveBack", u"sTabletMoveBackTip"},
    {CInkControl::CmdSaveImage, u"sTabletSaveImg", u"sTabletSaveImgTip"},
    {CInkControl::CmdPrintImage, u"sTabletPrintImg", u"sTabletPrintImg"},
    {CInkControl::CmdRecognize, u"sTabletRecognize", u"sTabletRecognizeTip"},
    {CInkControl::CmdClose, u"sTabletClose", u"sTabletCloseTip"},
};

// The buttons of the two tool bars; 0 is a separator.
constexpr unsigned kCaptionButtons[] = {250, 251, 252, 0, 229, 0, 376, 377, 0, 268, 0, 261};
constexpr unsigned kNotesButtons[] = {344, 381,   0, 339, 340, 364, 363, 362, 365, 357, 358, 250, 251, 252,
                                      0,   57632, 0, 366, 367, 368, 369, 0,   229, 0,   374, 375, 0,   268};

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

bool IsPictureFile(const QString& path)
{
    const QString lower = path.toLower();
    return lower.endsWith(QLatin1String("jpg")) || lower.endsWith(QLatin1String("bmp")) ||
           lower.endsWith(QLatin1String("png")) || lower.endsWith(QLatin1String("gif")) ||
           lower.endsWith(QLatin1String("jpeg"));
}

} // namespace

void CInkControl::BuildToolBar()
{
    m_pToolBar = new QToolBar(InkTr(u"sInkToolbar"), this);
    m_pToolBar->setObjectName(QStringLiteral("sInkToolbar"));
    m_pToolBar->setIconSize(QSize(16, 16));
    m_pToolBar->setMovable(false);
    m_pToolBar->setFixedHeight(ToolBarHeight);
    m_pToolBar->setContentsMargins(0, 0, 0, 0);
    // The control paints only below its tool bar; the bar paints its own background.
    m_pToolBar->setAutoFillBackground(true);
    const auto buttons =
        m_bNotesMode ? std::span<const unsigned>(kNotesButtons) : std::span<const unsigned>(kCaptionButtons);
    for (const unsigned id : buttons) {
        const CommandText* text = TextOf(id);
        if (id == 0) {
            m_pToolBar->addSeparator();
        } else if (id == CmdPenWidth) {
            m_pPenWidth = new QComboBox(m_pToolBar);
            m_pPenWidth->setObjectName(QStringLiteral("229"));
            m_pPenWidth->setFixedWidth(100);
            m_pPenWidth->setMaxVisibleItems(4);
            m_pPenWidth->setToolTip(InkTr(text->tip));
            for (const char16_t* key : {u"sVeryFine", u"sFine", u"sMedium", u"sThick"})
                m_pPenWidth->addItem(InkTr(key));
            m_pPenWidth->setCurrentIndex(1);
            connect(m_pPenWidth, &QComboBox::activated, this, [this](int index) { OnPenWidthChosen(index); });
            m_pToolBar->addWidget(m_pPenWidth);
        } else if (id == CmdNotesFillColor || id == CmdCaptionFillColor || id == CmdNotesTextColor ||
                   id == CmdCaptionTextColor) {
            const bool fill = id == CmdNotesFillColor || id == CmdCaptionFillColor;
            auto* button = new InkColorButton(id, InkTr(fill ? u"sNoFill" : u"sNoOutLine"), m_pToolBar);
            button->setObjectName(QString::number(id));
            button->setToolTip(InkTr(text->tip));
            button->onColorChosen = [this](unsigned command, std::optional<COLORREF> colour) {
                ApplyColor(command, colour);
            };
            button->onCustomColor = [this](unsigned command) { OnCustomColor(command); };
            (fill ? m_pFillButton : m_pTextButton) = button;
            m_pToolBar->addWidget(button);
        } else {
            QAction* action = m_pToolBar->addAction(InkToolIcon(id), text ? InkTr(text->text) : QString::number(id));
            action->setObjectName(QString::number(id));
            if (text) action->setToolTip(InkTr(text->tip));
            action->setCheckable(ToolOf(id).has_value());
            connect(action, &QAction::triggered, this, [this, id] { onCommand(id); });
            m_actions[id] = action;
        }
    }
    m_pToolBar->show();
    UpdateColorButtons();
}

void CInkControl::UpdateToolBar()
{
    for (const auto& [id, action] : m_actions) {
        bn::ui::CommandState state;
        onUpdate(id, state);
        action->setEnabled(state.enabled);
        action->setChecked(state.checked);
    }
}

bool CInkControl::onCommand(unsigned id)
{
    if (const auto tool = ToolOf(id)) {
        // The ink modes keep the overlay collecting; a drawing tool takes the mouse from it.
        const bool ink = IsInkMode(*tool);
        if (ink) {
            m_pOverlay->setMode(*tool == DrawToolKind::Ink        ? bn::ink::Overlay::Mode::Ink
                                : *tool == DrawToolKind::InkErase ? bn::ink::Overlay::Mode::Delete
                                                                  : bn::ink::Overlay::Mode::Select);
        }
        m_pOverlay->setEnabled(ink && !m_bReadOnly);
        if (*tool == DrawToolKind::Ink) m_selection.clear();
        SetToolKind(*tool);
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
    case CmdMoveToBack:
    case CmdMoveFront:
    case CmdMoveBack:
        MoveSelectedInZOrder(id);
        return true;
    case CmdCut:
        Copy();
        Erase(true);
        return true;
    case CmdCopy:
        Copy();
        return true;
    case CmdPaste:
        Paste();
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
        if (!m_bNotesMode) CloseCaptionEditor();
        return true;
    default:
        return IsWidgetCommand(id);
    }
}

bool CInkControl::onUpdate(unsigned id, bn::ui::CommandState& state)
{
    state.enabled = true;
    state.checked = false;
    if (const auto tool = ToolOf(id)) {
        state.checked = ToolKind() == *tool;
        return true;
    }
    switch (id) {
    case CmdEraseSelection:
        state.enabled =
            !m_pOverlay->selection().empty() || (HasDrawing() && (!m_selection.empty() || m_pDrawing->HasBackground()));
        return true;
    case CmdMoveToFront:
    case CmdMoveToBack:
    case CmdMoveFront:
    case CmdMoveBack:
        state.enabled = HasDrawing() && m_selection.size() == 1;
        return true;
    case CmdCut:
    case CmdCopy:
        state.enabled = HasDrawing() && !m_selection.empty();
        return true;
    case CmdPaste:
        state.enabled = HasDrawing() && !m_clipboard.empty();
        return true;
    case CmdClose:
        state.enabled = !m_bNotesMode;
        return true;
    case CmdOle:
    case CmdSaveImage:
    case CmdPrintImage:
    case CmdRecognize:
        return true;
    default:
        return IsWidgetCommand(id);
    }
}

void CInkControl::OnPenWidthChosen(int index)
{
    CTask* task = CurrentTask();
    if (!task) return;
    const LONG width = index + 1; // 1 very fine .. 4 thick
    if (m_bNotesMode) {
        if (CTaskNote* note = task->InternalGetNote()) {
            LONG pen = 0, fill = 0;
            note->GetTabletInfoNotes(nullptr, &pen, &fill);
            note->SetTabletInfoNotes(width, pen, fill);
        }
        if (g_pParams) g_pParams->NotePenWidth = width;
    } else {
        task->put_PenWidth(width);
        if (g_pParams) g_pParams->CaptionPenWidth = width;
    }
    bn::ink::DrawingAttributes& pen = m_pOverlay->defaultAttributes();
    pen.width = pen.height = width * bn::ink::InkUnitsPerPixel;
}

void CInkControl::ApplyColor(unsigned id, std::optional<COLORREF> colour)
{
    CTask* task = CurrentTask();
    if (!task) return;
    CTaskNote* note = task->InternalGetNote();
    LONG width = 2, pen = 0, fill = 0xFFFFFF;
    if (note) note->GetTabletInfoNotes(&width, &pen, &fill);
    const bool objects = HasDrawing() && !m_selection.empty();
    switch (id) {
    case CmdNotesTextColor:
        if (objects) {
            for (const DrawingObject o : m_selection)
                m_pDrawing->SetLineColor(o, colour);
        } else if (colour) {
            // The entry without colour outlines nothing; it is never a pen colour.
            if (note) note->SetTabletInfoNotes(width, LONG(*colour), fill);
            if (g_pParams) g_pParams->NoteInkColor = *colour;
            m_pOverlay->defaultAttributes().color = *colour & 0xFFFFFF;
        }
        if (m_pHost) m_pHost->ChangeInkNotes();
        break;
    case CmdCaptionTextColor:
        if (colour) {
            task->InternalSetForeColor(*colour);
            if (g_pParams) g_pParams->CaptionInkColor = *colour;
            m_pOverlay->defaultAttributes().color = task->InternalGetForeColor() & 0xFFFFFF;
        }
        break;
    case CmdNotesFillColor:
        if (objects) {
            for (const DrawingObject o : m_selection)
                m_pDrawing->SetFillColor(o, colour);
        } else if (note) {
            note->SetTabletInfoNotes(width, pen, LONG(colour.value_or(0xFFFFFF)));
        }
        if (m_pHost) m_pHost->ChangeInkNotes();
        break;
    case CmdCaptionFillColor:
        task->put_FillColor(LONG(colour.value_or(0xFFFFFFFF)));
        if (m_pHost) m_pHost->RepaintTree();
        break;
    default:
        return;
    }
    UpdateColorButtons();
    update();
}

void CInkControl::OnCustomColor(unsigned id)
{
    if (!CurrentTask()) return;
    InkColorButton* button = (id == CmdNotesFillColor || id == CmdCaptionFillColor) ? m_pFillButton : m_pTextButton;
    const auto colour = AskCustomColor(button && button->Color() ? *button->Color() : 0);
    if (colour) ApplyColor(id, colour);
}

std::optional<COLORREF> CInkControl::AskCustomColor(COLORREF initial)
{
    const QColor chosen = QColorDialog::getColor(
        QColor(int(initial & 0xFF), int((initial >> 8) & 0xFF), int((initial >> 16) & 0xFF)), this);
    if (!chosen.isValid()) return std::nullopt;
    return COLORREF(chosen.red()) | COLORREF(chosen.green()) << 8 | COLORREF(chosen.blue()) << 16;
}

void CInkControl::UpdateColorButtons()
{
    if (!m_pFillButton || !m_pTextButton) return UpdateToolBar();
    CTask* task = CurrentTask();
    bool fillEnabled = true, textEnabled = true;
    if (!task) {
        m_pFillButton->SetColor(0xFFFFFF);
        m_pTextButton->SetColor(0x000000);
    } else if (m_bNotesMode) {
        LONG pen = 0, fill = 0xFFFFFF;
        if (CTaskNote* note = task->InternalGetNote()) note->GetTabletInfoNotes(nullptr, &pen, &fill);
        if (HasDrawing() && !m_selection.empty()) {
            m_pFillButton->SetColor(m_pDrawing->GetFillColor(m_selection.front()));
            m_pTextButton->SetColor(m_pDrawing->GetLineColor(m_selection.front()));
            for (const DrawingObject o : m_selection) {
                fillEnabled = fillEnabled && m_pDrawing->CanFill(o);
                textEnabled = textEnabled && m_pDrawing->CanOutline(o);
            }
        } else {
            m_pFillButton->SetColor(COLORREF(fill));
            m_pTextButton->SetColor(COLORREF(pen));
            // Without a selection the fill is the paper's, which a background picture covers.
            fillEnabled = !(HasDrawing() && m_pDrawing->HasBackground());
        }
    } else {
        LONG fill = 0xFFFFFF;
        task->get_FillColor(&fill);
        m_pFillButton->SetColor(COLORREF(fill));
        m_pTextButton->SetColor(task->InternalGetForeColor());
    }
    m_pFillButton->setEnabled(fillEnabled);
    m_pTextButton->setEnabled(textEnabled);
    UpdateToolBar();
}

void CInkControl::Erase(bool fromKeyboard)
{
    m_pOverlay->deleteSelection();
    if (!HasDrawing()) return update();
    bool changed = false;
    if (!m_selection.empty()) {
        for (const DrawingObject o : m_selection) {
            m_pDrawing->ForgetPolygonInProgress();
            m_pDrawing->Remove(o);
        }
        m_selection.clear();
        changed = true;
    } else if (!fromKeyboard && m_pDrawing->HasBackground() && AskYesNo(u"sRemoveBackground")) {
        // Nothing selected: the tool bar's erase offers to remove the background picture.
        m_pDrawing->RemoveBackground();
        m_bBackgroundPresent = false;
        changed = true;
    }
    if (changed && m_pHost) m_pHost->ChangeInkNotes();
    UpdateColorButtons();
    update();
}

void CInkControl::Copy()
{
    if (!HasDrawing()) return;
    m_nPasteCount = 0;
    for (const DrawingObject o : m_clipboard)
        m_pDrawing->Destroy(o);
    m_clipboard.clear();
    for (const DrawingObject o : m_selection)
        m_clipboard.push_back(m_pDrawing->Clone(o));
    UpdateToolBar();
}

void CInkControl::Paste()
{
    if (!HasDrawing() || m_clipboard.empty()) return;
    m_selection.clear();
    // Each paste lands four pixels further right and down than the one before.
    ++m_nPasteCount;
    const int offset = 4 * m_nPasteCount;
    for (const DrawingObject o : m_clipboard) {
        const DrawingObject copy = m_pDrawing->Clone(o);
        m_pDrawing->Add(copy);
        m_pDrawing->MoveBy(copy, QPoint(offset, offset));
        m_selection.push_back(copy);
        if (m_pHost) m_pHost->ChangeInkNotes();
    }
    UpdateColorButtons();
    update();
}

void CInkControl::MoveSelectedInZOrder(unsigned command)
{
    if (!HasDrawing() || m_selection.size() != 1) return;
    const DrawingObject object = m_selection.front();
    const std::vector<DrawingObject> objects = m_pDrawing->GetObjects();
    const auto it = std::find(objects.begin(), objects.end(), object);
    if (it == objects.end()) return;
    const size_t index = size_t(it - objects.begin()), last = objects.size() - 1;
    switch (command) {
    case CmdMoveToFront:
        m_pDrawing->MoveToIndex(object, last);
        break;
    case CmdMoveToBack:
        m_pDrawing->MoveToIndex(object, 0);
        break;
    case CmdMoveFront:
        if (index < last) m_pDrawing->MoveToIndex(object, index + 1);
        break;
    case CmdMoveBack:
        if (index > 0) m_pDrawing->MoveToIndex(object, index - 1);
        break;
    default:
        return;
    }
    if (m_pHost) m_pHost->ChangeInkNotes();
    InvalidateObject(object);
}

void CInkControl::DropPicture(int x, int y, const QImage& picture, bool asBackground)
{
    if (!m_bNotesMode || !HasDrawing() || picture.isNull()) return;
    if (asBackground) {
        m_pDrawing->SetBackground(picture);
        m_bBackgroundPresent = true;
    } else {
        const QPoint at = LimitToClient(QPoint(x, y));
        const QRect place(at.x(), at.y() + m_nScrollOffset, picture.width(), picture.height());
        const DrawingObject object = m_pDrawing->AddPicture(place, picture);
        Select(object);
        onCommand(CmdArrow);
    }
    if (m_pHost) m_pHost->ChangeInkNotes();
    UpdateColorButtons();
    update();
}

void CInkControl::OnDropFile(const QString& path)
{
    const QPoint at = mapFromGlobal(QCursor::pos());
    if (IsPictureFile(path)) {
        QImageReader reader(path);
        reader.setAutoTransform(false);
        const QImage picture = reader.read();
        if (picture.isNull())
            ShowMessage(u"sPictureNotRead");
        else
            DropPicture(at.x(), at.y(), picture, false);
    } else if (m_bNotesMode && HasDrawing()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QString reason;
        const DrawingObject object = m_pDrawing->EmbedFile(DocumentPoint(LimitToClient(at)), path, &reason);
        QApplication::restoreOverrideCursor();
        if (object == DrawingObject::None) {
            ShowMessage(reason.isEmpty() ? u"Faled to create" : reason.toStdU16String());
        } else if (m_pHost) {
            m_pHost->ChangeInkNotes();
        }
        update();
    }
    onCommand(CmdArrow);
}

void CInkControl::InsertObject()
{
    if (!HasDrawing()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DrawingObject inserted = DrawingObject::None;
    const auto result = m_pDrawing->InsertObject(this, &inserted);
    QApplication::restoreOverrideCursor();
    if (result == IInkDrawingLayer::InsertResult::Failed) ShowMessage(u"Faled to create");
    if (result == IInkDrawingLayer::InsertResult::Inserted && m_pHost) m_pHost->ChangeInkNotes();
    update();
}

QString CInkControl::AskPicturePath()
{
    const QString name = InkTr(u"sNotesPicture");
    QString path =
        QFileDialog::getSaveFileName(this, name, name + QStringLiteral(".jpeg"), name + QStringLiteral(" (*.jpeg)"));
    if (!path.isEmpty() && !path.endsWith(QLatin1String(".jpeg"), Qt::CaseInsensitive) &&
        !path.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive))
        path += QStringLiteral(".jpeg");
    return path;
}

void CInkControl::SavePicture()
{
    const QString path = AskPicturePath();
    CTask* task = CurrentTask();
    if (path.isEmpty() || !task) return;
    LONG fill = 0xFFFFFF;
    if (CTaskNote* note = task->InternalGetNote()) note->GetTabletInfoNotes(nullptr, nullptr, &fill);
    const auto bitmap = RenderToBitmap(task, true, COLORREF(fill), 255);
    const auto* picture = static_cast<const CInkBitmap*>(bitmap.get());
    if (!picture->Image().save(path, "JPEG")) ShowMessage(u"sNotesPictureNotSaved");
}

void CInkControl::CloseCaptionEditor()
{
    if (m_pEvents) m_pEvents->OnInkChanged();
    hide();
    if (CTask* task = CurrentTask()) {
        if (m_pHost) m_pHost->FireTaskUpdate(task->InternalGetID());
    }
    if (m_pHost) m_pHost->EndCaptionEditing();
}

void CInkControl::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_bNotesMode || !CurrentTask()) return;
    QMenu menu(this);
    menu.setTitle(InkTr(u"miNotesMenu"));
    for (const auto& [id, key] :
         {std::pair{unsigned(CmdCut), u"miCut"}, {unsigned(CmdCopy), u"miCopy"}, {unsigned(CmdPaste), u"miPaste"}}) {
        QAction* action = menu.addAction(InkTr(key));
        bn::ui::CommandState state;
        onUpdate(id, state);
        action->setEnabled(state.enabled);
        action->setData(id);
    }
    if (QAction* chosen = menu.exec(event->globalPos())) onCommand(chosen->data().toUInt());
}
