// The ink control's window: creation, layout and scrolling, painting, mouse and keys, the ink of
// a topic and its pictures, and the view operations of the drawing tools. Commands, colours,
// clipboard and drops are in CInkControlCommands.cpp, recognition in CInkControlRecognition.cpp.
#include "Brennic/notes/CInkControl.h"

#include "Brennic/core/CParams.h"
#include "Brennic/core/CTask.h"
#include "Brennic/core/CTaskNote.h"
#include "Brennic/core/Globals.h"
#include "Brennic/notes/CDrawDoc.h"
#include "Brennic/notes/CDrawEditor.h"
#include "Brennic/notes/CDrawTool.h"
#include "Brennic/notes/CInkBitmap.h"
#include "Brennic/notes/CInkDropTarget.h"
#include "Brennic/notes/CTextEditDialog.h"
#include "Brennic/notes/IInkControlHost.h"
#include "Brennic/notes/NotesText.h"
#include "platform/ink/Isf.h"
#include "platform/ink/Overlay.h"
#include "platform/ink/Recognizer.h"
#include "platform/ink/Renderer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolBar>

#include <algorithm>

namespace
{

QColor ToQColor(COLORREF c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

} // namespace

CInkControl::CInkControl(IInkControlHost* host, QWidget* parent)
    : QWidget(parent), m_pHost(host), m_pOverlay(new bn::ink::Overlay(this))
{
    setObjectName(QStringLiteral("BNInk control"));
    // Every pixel below the tool bar is painted each time: nothing needs erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    m_recognizerFactory = [] { return bn::ink::Recognizer::create(); };
    connect(m_pOverlay, &bn::ink::Overlay::inkChanged, this, [this] { OnUserInkChange(); });
    connect(m_pOverlay, &bn::ink::Overlay::selectionChanged, this, [this] { UpdateToolBar(); });
}

CInkControl::~CInkControl() = default;

void CInkControl::SetNotesMode()
{
    m_bNotesMode = true;
}

void CInkControl::SetRecognizerFactory(RecognizerFactory factory)
{
    m_recognizerFactory = std::move(factory);
    m_pRecognizer.reset();
    m_bRecognizerTried = false;
}

void CInkControl::StartInkPlatform()
{
    // The ink layer is part of the program, so ink is always available; whether the program
    // offers it (tablet mode) stays the user's setting.
    if (g_pParams) {
        g_pParams->InkAvailable = true;
        g_pParams->CaptionInkColor = 0;
    }
}

void CInkControl::Create(bool startsPlatform)
{
    if (m_bCreated) return;
    m_bCreated = true;
    if (startsPlatform) StartInkPlatform();
    m_pOverlay->defaultAttributes().color = 0;
    if (m_bNotesMode) {
        // The drawing of the shown note, and files dropped on it from other programs.
        m_pDrawEditor = std::make_unique<CDrawEditor>(*this);
        m_pDrawEditor->SetDocument(nullptr, 0, {});
        m_pDropTarget = std::make_unique<CInkDropTarget>(*this);
        m_pDropTarget->Register(this);
    }
    BuildToolBar();
    if (m_bNotesMode) {
        m_pScrollBar = new QScrollBar(Qt::Vertical, this);
        m_pScrollBar->setSingleStep(ScrollLine);
        connect(m_pScrollBar, &QScrollBar::valueChanged, this, [this](int value) { OnScroll(value); });
    }
    // The overlay follows the tool the program has chosen (the selection tool at start).
    const DrawToolKind kind = CurrentToolKind;
    if (kind == DrawToolKind::Ink)
        onCommand(CmdDraw);
    else if (kind == DrawToolKind::InkErase)
        onCommand(CmdErase);
    else if (kind == DrawToolKind::InkSelect)
        onCommand(CmdLasso);
    else
        m_pOverlay->setEnabled(false);
    resizeEvent(nullptr);
}

CTask* CInkControl::CurrentTask() const
{
    return m_pHost ? m_pHost->GetCurrentTask() : nullptr;
}

CTaskNote* CInkControl::CurrentNote() const
{
    CTask* task = CurrentTask();
    return task ? task->InternalGetNote() : nullptr;
}

CDrawDoc* CInkControl::Drawing() const
{
    return m_pDrawEditor ? m_pDrawEditor->GetDocument() : nullptr;
}

int CInkControl::ClientWidth() const
{
    return width() - (m_pScrollBar ? m_pScrollBar->sizeHint().width() : 0);
}

QPoint CInkControl::DocumentPoint(QPoint window) const
{
    return window + QPoint(0, m_nScrollOffset);
}

QPoint CInkControl::LimitToClient(QPoint window) const
{
    QRect client(0, 0, ClientWidth(), height());
    // Objects dragged with the selection tool stay a little way inside the window.
    if (CurrentToolKind == DrawToolKind::Select && CDrawTool::c_selectMode == SelectMode::Move)
        client.adjust(10, 10, -10, -10);
    return QPoint(
        std::clamp(window.x(), client.left(), std::max(client.left(), client.right())),
        std::clamp(window.y(), client.top() + ToolBarHeight, std::max(client.top() + ToolBarHeight, client.bottom())));
}

void CInkControl::resizeEvent(QResizeEvent*)
{
    const int clientWidth = ClientWidth();
    if (m_pToolBar) m_pToolBar->setGeometry(0, 0, clientWidth, ToolBarHeight);
    if (m_pScrollBar) m_pScrollBar->setGeometry(clientWidth, 0, width() - clientWidth, height());
    m_pOverlay->setInputRect(QRect(0, ToolBarHeight, clientWidth, std::max(height() - ToolBarHeight, 0)));
    if (CDrawDoc* doc = Drawing()) doc->SetWindowSize({clientWidth, height()});
    if (m_bNotesMode) SetUpScrollBar();
}

void CInkControl::SetUpScrollBar()
{
    if (!m_pScrollBar) return;
    // The ruled paper is 1550 pixels high; the bar scrolls what the window does not show.
    const int maximum = std::max(DrawingHeight - height(), 0);
    const QSignalBlocker block(m_pScrollBar);
    m_pScrollBar->setRange(0, maximum);
    m_pScrollBar->setPageStep(std::max(height(), 1));
    m_pScrollBar->setValue(std::min(m_nScrollOffset, maximum));
    OnScroll(m_pScrollBar->value());
}

void CInkControl::OnScroll(int position)
{
    m_nScrollOffset = position;
    if (m_pDrawEditor) m_pDrawEditor->SetScrollOffset(position);
    m_pOverlay->setScrollOffset(QPointF(0, position));
    update();
}

void CInkControl::wheelEvent(QWheelEvent* event)
{
    if (!m_pScrollBar) return QWidget::wheelEvent(event);
    // A notch scrolls one ruled line.
    m_pScrollBar->setValue(m_pScrollBar->value() - event->angleDelta().y() / 120 * 30);
    event->accept();
}

void CInkControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area(0, ToolBarHeight, ClientWidth(), std::max(height() - ToolBarHeight, 0));
    painter.setClipRect(area);
    CTask* task = CurrentTask();
    QColor background = Qt::white;
    if (task) {
        LONG fill = 0xFFFFFF;
        if (m_bNotesMode) {
            if (CTaskNote* note = task->InternalGetNote()) note->GetTabletInfoNotes(nullptr, nullptr, &fill);
        } else {
            task->get_FillColor(&fill);
        }
        background = ToQColor(COLORREF(fill));
    }
    painter.fillRect(area, background);
    if (task && m_bNotesMode) {
        painter.setPen(QPen(QColor(100, 100, 255), 1));
        for (int i = 0; i < 74; ++i) {
            const int y = 80 + 30 * i - m_nScrollOffset;
            painter.drawLine(30, y, ClientWidth() - 60, y);
        }
        painter.setPen(QPen(QColor(255, 100, 100), 1));
        painter.drawLine(80, 0, 80, height() - ToolBarHeight + 50);
        if (m_pDrawEditor) m_pDrawEditor->Paint(painter);
    }
    m_pOverlay->paint(painter);
    if (!m_bNotesMode) {
        // The caption pad lies over the tree without a window's frame: its writing area is framed
        // in the highlight colour, so that it is seen where the row ends and the pad begins.
        painter.setClipping(false);
        painter.setPen(palette().color(QPalette::Highlight));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(area.adjusted(0, -1, -1, -1));
    }
}

void CInkControl::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton || !CurrentTask()) return;
    const QPoint doc = DocumentPoint(event->pos());
    if (m_pDrawEditor && !IsInkMode())
        m_pDrawEditor->OnLButtonDown({doc.x(), doc.y()}, CDrawEditor::KeyFlags(event->modifiers(), event->buttons()));
    else if (CDrawDoc* drawing = Drawing())
        drawing->SetModifiedFlag(true);
    UpdateColorButtons();
    update();
}

void CInkControl::mouseMoveEvent(QMouseEvent* event)
{
    if (!CurrentTask() || !m_pDrawEditor || IsInkMode()) return;
    const QPoint doc = DocumentPoint(LimitToClient(event->pos()));
    m_pDrawEditor->OnMouseMove({doc.x(), doc.y()}, CDrawEditor::KeyFlags(event->modifiers(), event->buttons()));
}

void CInkControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pDrawEditor || IsInkMode()) return;
    const QPoint doc = DocumentPoint(event->pos());
    m_pDrawEditor->OnLButtonUp({doc.x(), doc.y()}, CDrawEditor::KeyFlags(event->modifiers(), event->buttons()));
    // A click without a drag hands the mouse back to the selection tool.
    if (CurrentToolKind == DrawToolKind::Select) m_pOverlay->setEnabled(false);
    UpdateColorButtons();
    update();
}

void CInkControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    if (m_pDrawEditor && !IsInkMode()) {
        const QPoint doc = DocumentPoint(event->pos());
        m_pDrawEditor->OnLButtonDblClk({doc.x(), doc.y()}, CDrawEditor::KeyFlags(event->modifiers(), event->buttons()));
    }
    if (m_pHost && CurrentTask()) m_pHost->ChangeInkNotes();
}

bool CInkControl::event(QEvent* event)
{
    // The clipboard keys act on the drawing's selection, not as the window's commands on topics.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool ctrl = key->modifiers() == Qt::ControlModifier;
        const bool own = m_pDrawEditor && ctrl &&
                         (key->key() == Qt::Key_V ? m_pDrawEditor->CanPaste()
                                                  : (key->key() == Qt::Key_C || key->key() == Qt::Key_X) &&
                                                        m_pDrawEditor->HasSelection());
        if (own) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void CInkControl::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (event->key() == Qt::Key_Delete)
        Erase(true);
    else if (ctrl && event->key() == Qt::Key_V && m_pDrawEditor && m_pDrawEditor->CanPaste())
        onCommand(CmdPaste);
    else if (ctrl && event->key() == Qt::Key_C && m_pDrawEditor && m_pDrawEditor->HasSelection())
        onCommand(CmdCopy);
    else if (ctrl && event->key() == Qt::Key_X && m_pDrawEditor && m_pDrawEditor->HasSelection())
        onCommand(CmdCut);
    QWidget::keyPressEvent(event);
}

void CInkControl::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    CTask* task = CurrentTask();
    if (!m_bNotesMode || !task) return;
    VARIANT_BOOL modified = 0;
    task->get_IsNotesModified(&modified);
    if (!modified) return;
    if (m_pHost) m_pHost->SaveCurrentTask();
    task->put_IsNotesModified(0);
}

void CInkControl::closeEvent(QCloseEvent* event)
{
    hide();
    if (CTask* task = CurrentTask()) {
        if (m_pHost) m_pHost->FireTaskUpdate(task->InternalGetID());
    }
    if (m_pHost) m_pHost->EndCaptionEditing();
    event->accept();
}

void CInkControl::OnUserInkChange()
{
    // New ink replaces ink that could not be read.
    m_undecodedTabletData.reset();
    m_bInkEdited = true;
    if (m_bNotesMode) {
        if (m_pHost && CurrentTask()) m_pHost->ChangeInkNotes();
    } else if (m_pEvents) {
        m_pEvents->OnInkChanged();
    }
    UpdateToolBar();
    update();
}

std::u16string CInkControl::GetTabletData() const
{
    if (m_undecodedTabletData) return *m_undecodedTabletData;
    return bn::ink::encodeIsfBase64(m_pOverlay->ink()).toStdU16String();
}

void CInkControl::SetTabletData(std::u16string text)
{
    m_bInkEdited = false;
    m_nScrollOffset = 0;
    if (m_pScrollBar) {
        const QSignalBlocker block(m_pScrollBar);
        m_pScrollBar->setValue(0);
    }
    m_pOverlay->setScrollOffset({});
    auto ink = bn::ink::decodeIsfBase64(QString::fromStdU16String(text));
    if (ink) {
        m_undecodedTabletData.reset();
        m_pOverlay->setInk(std::move(*ink));
    } else {
        // Keep the text for the topic as it is. The user is told once, after the operation that
        // loaded it (a whole document may be loading) has finished.
        m_pOverlay->clear();
        m_undecodedTabletData = std::move(text);
        if (!m_bToldUndecodable) {
            m_bToldUndecodable = true;
            QMetaObject::invokeMethod(
                this, [this] { Tell(NotesText("sInkUnreadable")); }, Qt::QueuedConnection);
        }
    }
    update();

    bn::ink::DrawingAttributes& pen = m_pOverlay->defaultAttributes();
    CTask* task = CurrentTask();
    if (!task) {
        pen.color = 0;
        return;
    }
    if (m_bNotesMode) {
        CTaskNote* note = task->InternalGetNote();
        if (m_pDrawEditor) {
            // Notes hold the drawing layer's documents once the program has installed them.
            CDrawDoc* drawing = note ? dynamic_cast<CDrawDoc*>(&note->Drawing()) : nullptr;
            m_pDrawEditor->SetDocument(drawing, 0, {ClientWidth(), height()});
            if (drawing) drawing->SetModifiedFlag(false);
        }
        LONG width = 2, colour = 0;
        if (note) note->GetTabletInfoNotes(&width, &colour, nullptr);
        pen.width = pen.height = width * bn::ink::InkUnitsPerPixel;
        if (COLORREF(colour) != 0xFFFFFFFF) pen.color = COLORREF(colour) & 0xFFFFFF;
        SetUpScrollBar();
    }
    UpdateColorButtons();
}

void CInkControl::PrepareForTask()
{
    m_nScrollOffset = 0;
    if (m_pScrollBar) {
        const QSignalBlocker block(m_pScrollBar);
        m_pScrollBar->setValue(0);
    }
    if (m_pDrawEditor) m_pDrawEditor->SetScrollOffset(0);
    m_pOverlay->setScrollOffset({});
    CTask* task = CurrentTask();
    if (!task) return;
    const LONG taskID = task->InternalGetID();
    if (!m_bNotesMode || taskID != m_nPreparedTaskID) onCommand(CmdDraw);
    m_nPreparedTaskID = taskID;
    LONG width = 2;
    if (m_bNotesMode) {
        if (CTaskNote* note = task->InternalGetNote()) note->GetTabletInfoNotes(&width, nullptr, nullptr);
    } else {
        task->get_PenWidth(&width);
    }
    if (m_pPenWidth) {
        const QSignalBlocker block(m_pPenWidth);
        m_pPenWidth->setCurrentIndex(std::clamp(int(width) - 1, 0, 3));
    }
    bn::ink::DrawingAttributes& pen = m_pOverlay->defaultAttributes();
    pen.width = pen.height = width * bn::ink::InkUnitsPerPixel;
    if (!m_bNotesMode) pen.color = task->InternalGetForeColor() & 0xFFFFFF;
    if (m_bNotesMode) SetUpScrollBar();
    UpdateColorButtons();
}

std::unique_ptr<IInkBitmap> CInkControl::RenderToBitmap(CTask* task, bool withDrawing, COLORREF fillColor, BYTE opacity)
{
    // The picture runs from the document's origin to the ink's far corner, so ink keeps its
    // place relative to the editor it was written in.
    const QRect box = bn::ink::inkToPixels(m_pOverlay->ink().boundingBox());
    int right = box.isNull() ? 0 : std::max(box.x() + box.width(), 0);
    int bottom = box.isNull() ? 0 : std::max(box.y() + box.height(), 0);
    // The drawing of the topic's note, whichever drawing the control shows.
    CTaskNote* note = task ? task->InternalGetNote() : nullptr;
    CDrawDoc* drawing = withDrawing && note ? dynamic_cast<CDrawDoc*>(&note->Drawing()) : nullptr;
    if (drawing) {
        const DrawRect extent = drawing->GetObjectsExtent();
        if (!extent.IsEmpty()) {
            right = std::max(right, int(extent.right));
            bottom = std::max(bottom, int(extent.bottom));
        }
    }
    // Fill colour blended toward white by the opacity (255 is the colour itself, 0 white).
    const auto blend = [opacity](int c) { return (255 - c) * (255 - opacity) / 255 + c; };
    const QColor fill = ToQColor(fillColor);
    QImage image(std::min(right + 5, 16384), std::min(bottom + 5, 16384), QImage::Format_RGB32);
    image.fill(QColor(blend(fill.red()), blend(fill.green()), blend(fill.blue())));
    auto bitmap = std::make_unique<CInkBitmap>(std::move(image));
    QPainter& painter = bitmap->Painter();
    painter.setRenderHint(QPainter::Antialiasing);
    if (drawing) {
        // Without scroll offset and selection marks.
        drawing->SetRenderMode(true);
        drawing->Draw(painter, nullptr);
        drawing->SetRenderMode(false);
    }
    bn::ink::drawInk(painter, m_pOverlay->ink(), bn::ink::inkToPixelTransform());
    return bitmap;
}

COLORREF CInkControl::GetFirstStrokeColor() const
{
    const auto& strokes = m_pOverlay->ink().strokes;
    return strokes.empty() ? 0 : strokes.front().attributes.color;
}

void CInkControl::SetPenColor(COLORREF colour)
{
    // The entry without colour is no pen colour.
    if (colour == 0xFFFFFFFF) return;
    // Ink takes its pen's colour as a whole: the strokes written so far are saved in it too, so
    // that a caption follows its topic's text colour.
    m_pOverlay->defaultAttributes().color = colour & 0xFFFFFF;
    m_pOverlay->setStrokeColor(colour & 0xFFFFFF);
}

void CInkControl::SetReadOnly(bool readOnly)
{
    m_bReadOnly = readOnly;
    m_pOverlay->setEnabled(!readOnly && IsInkMode());
}

bool CInkControl::IsInkMode()
{
    return CurrentToolKind == DrawToolKind::Ink || CurrentToolKind == DrawToolKind::InkSelect ||
           CurrentToolKind == DrawToolKind::InkErase;
}

void CInkControl::SetMouseCapture(bool capture)
{
    if (capture)
        grabMouse();
    else
        releaseMouse();
}

void CInkControl::SetDrawCursor(DrawCursor cursor)
{
    static constexpr Qt::CursorShape shapes[] = {Qt::ArrowCursor,   Qt::CrossCursor,     Qt::SizeFDiagCursor,
                                                 Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
                                                 Qt::SizeAllCursor, Qt::CrossCursor,     Qt::IBeamCursor};
    // The text tool keeps its text beam.
    setCursor(CurrentToolKind == DrawToolKind::Text ? Qt::IBeamCursor : shapes[int(cursor)]);
}

DrawRect CInkControl::GetDrawingArea() const
{
    return {0, ToolBarHeight, ClientWidth(), height()};
}

void CInkControl::OnDrawingChanged()
{
    if (m_pHost && CurrentTask()) m_pHost->ChangeInkNotes();
    UpdateColorButtons();
}

bool CInkControl::EditTextBox(TextBoxValues& values)
{
    return CTextEditDialog::Run(this, values);
}

void CInkControl::Tell(const QString& text)
{
    QMessageBox::warning(m_pHost && m_pHost->GetMainWindow() ? m_pHost->GetMainWindow() : this,
                         NotesText("sBrennicPro"), text);
}

bool CInkControl::Ask(const QString& question)
{
    return QMessageBox::question(m_pHost && m_pHost->GetMainWindow() ? m_pHost->GetMainWindow() : this,
                                 NotesText("sBrennicPro"), question,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}
