#include "Brennic/treeview/CTreeExtendedWnd.h"

#include "Brennic/treeview/CTreeExtendedCtrl.h"
#include "Brennic/treeview/ICaptionInkEditor.h"
#include "Brennic/treeview/TreeFonts.h"
#include "Brennic/treeview/TreeGlobals.h"
#include "Brennic/treeview/TreePainter.h"
#include "platform/ui/WinPaint.h"
#include "platform/win/Handles.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>

// The caption edit box: a multi-line box without frame or scroll bars that wraps at its width. Its
// keys go to the control first; it reports losing the focus to another window of the program.
class CTreeExtendedWnd::CaptionEdit final : public QPlainTextEdit
{
  public:
    explicit CaptionEdit(CTreeExtendedWnd& owner) : QPlainTextEdit(owner.viewport()), m_owner(owner)
    {
        setObjectName(QStringLiteral("CaptionEdit"));
        setFrameStyle(QFrame::NoFrame);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setLineWrapMode(QPlainTextEdit::WidgetWidth);
        setTabChangesFocus(true);
        document()->setDocumentMargin(1);
        hide();
        // A line added by Ctrl+Enter or by wrapping shows at once: the box takes its new height.
        connect(this, &QPlainTextEdit::textChanged, this, [this] {
            if (isVisible()) m_owner.m_ctrl.PositionEditors();
        });
    }

    // A box showing the start of a caption too long to edit (read-only) is emptied for what is typed:
    // the typing replaces the caption as a whole.
    void StartReplacing()
    {
        if (!isReadOnly()) return;
        clear();
        setReadOnly(false);
        setToolTip(QString());
    }

  protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const UINT key = VirtualKey(event->key());
        bool consumed = false;
        m_owner.WithModifiers(event->modifiers(), [&](UINT) { consumed = m_owner.m_ctrl.OnCaptionEditKey(key); });
        if (!consumed && key == TreeKey::Return && (event->modifiers() & Qt::ControlModifier)) {
            StartReplacing();
            insertPlainText(QStringLiteral("\n")); // Ctrl+Enter: a line break in the caption
            consumed = true;
        }
        if (!consumed && !event->text().isEmpty() && event->text().front().isPrint()) StartReplacing();
        if (!consumed) QPlainTextEdit::keyPressEvent(event);
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        QPlainTextEdit::focusOutEvent(event);
        // Focus taken by the box's own pop-ups or the input method, or by another application,
        // comes back: the edit stays open.
        if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason) return;
        QTimer::singleShot(0, &m_owner, [owner = &m_owner] { owner->OnEditFocusLost(); });
    }

  private:
    CTreeExtendedWnd& m_owner;
};

CTreeExtendedWnd::CTreeExtendedWnd(CTreeExtendedCtrl& ctrl, QWidget* parent) : QAbstractScrollArea(parent), m_ctrl(ctrl)
{
    setObjectName(QStringLiteral("BrennicTree"));
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::ArrowCursor);
    bn::win::windowHandles().add(static_cast<QWidget*>(this));

    m_edit = new CaptionEdit(*this);
    m_dragLabel = new QLabel(this, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    m_dragLabel->setObjectName(QStringLiteral("DragLabel"));
    m_dragLabel->setAlignment(Qt::AlignCenter);
    m_dragLabel->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_dragLabel->setAutoFillBackground(true);
    m_dragLabel->hide();
    m_ink = ModelHook<ICaptionInkEditorFactory>::Get().CreateCaptionInkEditor(this);
    m_columnsMenu = std::make_unique<QMenu>();
    m_columnsMenu->setObjectName(QStringLiteral("ColumnsMenu"));
    ConnectColumnsMenu(m_columnsMenu.get());

    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { OnScrollAction(ScrollBarKind::Vertical, action); });
    connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { OnScrollAction(ScrollBarKind::Horizontal, action); });
    m_focusChanged = connect(qApp, &QApplication::focusChanged, this,
                             [this](QWidget* old, QWidget* now) { OnFocusChanged(old, now); });
}

CTreeExtendedWnd::~CTreeExtendedWnd()
{
    // The base class's destructor moves the focus away, which must not reach this part any more.
    disconnect(m_focusChanged);
    bn::win::windowHandles().removeObject(static_cast<QWidget*>(this));
    m_ink.reset(); // the ink pad's window goes before the control's
    if (m_ctrl.TreeWindow() == this) m_ctrl.AttachWindow(nullptr);
}

UINT CTreeExtendedWnd::VirtualKey(int key)
{
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return TreeKey::Digit0 + UINT(key - Qt::Key_0);
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return TreeKey::LetterA + UINT(key - Qt::Key_A);
    switch (key) {
    case Qt::Key_Backspace:
        return TreeKey::Back;
    case Qt::Key_Tab:
        return TreeKey::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return TreeKey::Return;
    case Qt::Key_Shift:
        return TreeKey::Shift;
    case Qt::Key_Control:
        return TreeKey::Control;
    case Qt::Key_Escape:
        return TreeKey::Escape;
    case Qt::Key_Space:
        return TreeKey::Space;
    case Qt::Key_PageUp:
        return TreeKey::Prior;
    case Qt::Key_PageDown:
        return TreeKey::Next;
    case Qt::Key_End:
        return TreeKey::End;
    case Qt::Key_Home:
        return TreeKey::Home;
    case Qt::Key_Left:
        return TreeKey::Left;
    case Qt::Key_Up:
        return TreeKey::Up;
    case Qt::Key_Right:
        return TreeKey::Right;
    case Qt::Key_Down:
        return TreeKey::Down;
    case Qt::Key_Delete:
        return TreeKey::Delete;
    case Qt::Key_F2:
        return TreeKey::F2;
    case Qt::Key_F8:
        return TreeKey::F8;
    default:
        return 0;
    }
}

UINT CTreeExtendedWnd::MouseFlags(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? TreeMouse::Shift : 0) |
           (modifiers & Qt::ControlModifier ? TreeMouse::Control : 0);
}

QPlainTextEdit* CTreeExtendedWnd::CaptionEditBox() const
{
    return m_edit;
}

LONG CTreeExtendedWnd::ClientWidth()
{
    return viewport()->width();
}
LONG CTreeExtendedWnd::ClientHeight()
{
    return viewport()->height();
}
void CTreeExtendedWnd::Invalidate()
{
    viewport()->update();
}
void CTreeExtendedWnd::PaintNow()
{
    viewport()->repaint();
}

void CTreeExtendedWnd::InvalidateParent()
{
    if (QWidget* parent = parentWidget()) parent->update();
}

void CTreeExtendedWnd::SetScrollBar(ScrollBarKind kind, LONG maximum, LONG position)
{
    QScrollBar* bar = kind == ScrollBarKind::Vertical ? verticalScrollBar() : horizontalScrollBar();
    const QSignalBlocker block(bar);
    // The page only sizes the thumb; the control moves by its own page and line sizes.
    bar->setRange(0, int(maximum));
    bar->setPageStep(kind == ScrollBarKind::Vertical ? viewport()->height() : viewport()->width());
    bar->setSingleStep(int(CTreeExtendedCtrl::ScrollLine));
    bar->setValue(int(position));
    bar->setEnabled(maximum > 0);
}

void CTreeExtendedWnd::OnScrollAction(ScrollBarKind kind, int action)
{
    QScrollBar* bar = kind == ScrollBarKind::Vertical ? verticalScrollBar() : horizontalScrollBar();
    ScrollCode code = ScrollCode::Other;
    LONG thumb = 0;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        code = ScrollCode::LineDown;
        break;
    case QAbstractSlider::SliderSingleStepSub:
        code = ScrollCode::LineUp;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        code = ScrollCode::PageDown;
        break;
    case QAbstractSlider::SliderPageStepSub:
        code = ScrollCode::PageUp;
        break;
    case QAbstractSlider::SliderToMinimum:
        code = ScrollCode::ThumbPosition;
        break;
    case QAbstractSlider::SliderToMaximum:
        code = ScrollCode::ThumbPosition;
        thumb = bar->maximum();
        break;
    case QAbstractSlider::SliderMove:
        code = ScrollCode::ThumbTrack;
        thumb = bar->sliderPosition();
        break;
    default:
        break;
    }
    if (kind == ScrollBarKind::Vertical)
        m_ctrl.OnVScroll(code, thumb);
    else
        m_ctrl.OnHScroll(code, thumb);
    // The bar finishes the action by taking its slider position as value: it must be the control's.
    bar->setSliderPosition(bar->value());
}

bool CTreeExtendedWnd::IsKeyDown(UINT key)
{
    const Qt::KeyboardModifiers modifiers =
        m_eventModifiers ? *m_eventModifiers : QGuiApplication::queryKeyboardModifiers();
    if (key == TreeKey::Shift) return modifiers & Qt::ShiftModifier;
    if (key == TreeKey::Control) return modifiers & Qt::ControlModifier;
    return false;
}

TreePoint CTreeExtendedWnd::ClientToScreen(TreePoint point)
{
    const QPoint global = viewport()->mapToGlobal(QPoint(int(point.x), int(point.y)));
    return {global.x(), global.y()};
}

bool CTreeExtendedWnd::IsCaptionEditVisible()
{
    return m_edit->isVisible();
}
bool CTreeExtendedWnd::CaptionEditHasFocus()
{
    return m_edit->hasFocus();
}

void CTreeExtendedWnd::ShowCaptionEdit(bool show)
{
    if (show) {
        m_edit->show();
        return;
    }
    const bool hadFocus = m_edit->hasFocus();
    m_edit->hide();
    if (hadFocus) setFocus(Qt::OtherFocusReason);
}

void CTreeExtendedWnd::SetCaptionEditText(std::u16string_view text)
{
    m_edit->setReadOnly(false);
    m_edit->setToolTip(QString());
    m_edit->setPlainText(QString::fromUtf16(text.data(), qsizetype(text.size())));
}

void CTreeExtendedWnd::SetCaptionEditCut(std::u16string_view shown)
{
    m_edit->setPlainText(QString::fromUtf16(shown.data(), qsizetype(shown.size())));
    m_edit->setReadOnly(true);
    m_edit->setToolTip(QStringLiteral("The caption is too long to edit here: its first %1 characters are shown. What "
                                      "you type replaces the whole caption; with nothing typed it is kept whole.")
                           .arg(QLocale().toString(qulonglong(kMaxEditedCaption))));
}

std::u16string CTreeExtendedWnd::CaptionEditText()
{
    return m_edit->toPlainText().toStdU16String();
}

LONG CTreeExtendedWnd::CaptionEditLineCount()
{
    LONG lines = 0;
    for (QTextBlock block = m_edit->document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    return lines;
}

void CTreeExtendedWnd::SetCaptionEditFont(const TaskFont* font, COLORREF textColour)
{
    m_edit->setFont(ToQFont(font));
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Base, bn::ui::toQColor(g_brushCaptionEdit));
    palette.setColor(QPalette::Text, bn::ui::toQColor(textColour));
    m_edit->setPalette(palette);
}

void CTreeExtendedWnd::PlaceCaptionEdit(const tagRECT& rect)
{
    m_edit->setGeometry(bn::ui::winRect(int(rect.left), int(rect.top), int(rect.right), int(rect.bottom)));
}

void CTreeExtendedWnd::SelectAllCaptionEdit()
{
    m_edit->selectAll();
    m_edit->ensureCursorVisible();
}

void CTreeExtendedWnd::FocusCaptionEdit()
{
    m_edit->setFocus(Qt::OtherFocusReason);
}

void CTreeExtendedWnd::TypeIntoCaptionEdit(std::u16string_view text)
{
    m_edit->StartReplacing();
    m_edit->insertPlainText(QString::fromUtf16(text.data(), qsizetype(text.size())));
}

bool CTreeExtendedWnd::IsDragLabelVisible()
{
    return m_dragLabel->isVisible();
}

void CTreeExtendedWnd::PlaceDragLabel(const tagRECT& screenRect)
{
    m_dragLabel->setGeometry(
        bn::ui::winRect(int(screenRect.left), int(screenRect.top), int(screenRect.right), int(screenRect.bottom)));
}

void CTreeExtendedWnd::ShowDragLabel(std::u16string_view text)
{
    // A rounded window from 1, 1 to its size, with corners of 8 by 8.
    QPainterPath shape;
    shape.addRoundedRect(QRectF(1, 1, m_dragLabel->width() - 1, m_dragLabel->height() - 1), 4, 4);
    m_dragLabel->setMask(QRegion(shape.toFillPolygon().toPolygon()));
    // Set at the first drag: measuring the font loads two faces, which the window's first paint
    // does not need.
    m_dragLabel->setFont(DragLabelFont());
    m_dragLabel->show();
    m_dragLabel->setText(QString::fromUtf16(text.data(), qsizetype(text.size())));
}

void CTreeExtendedWnd::HideDragLabel()
{
    m_dragLabel->hide();
}

void CTreeExtendedWnd::ConnectColumnsMenu(QMenu* menu)
{
    // The column commands are the control's own: it is the first link of the command route.
    connect(menu, &QMenu::triggered, this, [this](QAction* action) { m_ctrl.onCommand(action->data().toUInt()); });
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        for (QAction* action : menu->actions()) {
            bn::ui::CommandState state;
            if (m_ctrl.onUpdate(action->data().toUInt(), state)) {
                action->setEnabled(state.enabled);
                action->setChecked(state.checked);
            }
        }
    });
}

void CTreeExtendedWnd::FillColumnsMenu(QMenu* menu)
{
    menu->clear();
    for (const CTreeExtendedCtrl::ColumnMenuItem& item : m_ctrl.ColumnMenuItems()) {
        QAction* action = menu->addAction(QString::fromStdU16String(item.caption));
        action->setData(item.command);
        action->setProperty("bnCommandId", item.command); // the frame's id of a menu item
        action->setCheckable(true);
    }
}

void CTreeExtendedWnd::AdoptColumnsMenu(QMenu* menu)
{
    ConnectColumnsMenu(menu);
    FillColumnsMenu(menu);
    m_adoptedMenus.emplace_back(menu);
}

void CTreeExtendedWnd::ColumnsMenuChanged()
{
    FillColumnsMenu(m_columnsMenu.get());
    std::erase_if(m_adoptedMenus, [](const QPointer<QMenu>& menu) { return menu.isNull(); });
    for (const QPointer<QMenu>& menu : m_adoptedMenus)
        FillColumnsMenu(menu);
}

void CTreeExtendedWnd::ShowColumnsMenu(TreePoint screen)
{
    m_columnsMenu->popup(QPoint(int(screen.x), int(screen.y)));
}

void CTreeExtendedWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    TreePainter::Paint(painter, viewport()->size(), m_ctrl);
}

void CTreeExtendedWnd::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    m_ctrl.OnSize();
}

namespace
{

TreePoint ClientPoint(const QMouseEvent* event)
{
    return {LONG(event->position().x()), LONG(event->position().y())};
}

} // namespace

template <class Handle> void CTreeExtendedWnd::WithModifiers(Qt::KeyboardModifiers modifiers, Handle handle)
{
    m_eventModifiers = &modifiers;
    handle(MouseFlags(modifiers));
    m_eventModifiers = nullptr;
}

void CTreeExtendedWnd::mousePressEvent(QMouseEvent* event)
{
    WithModifiers(event->modifiers(), [&](UINT flags) {
        if (event->button() == Qt::LeftButton)
            m_ctrl.OnLButtonDown(flags, ClientPoint(event));
        else if (event->button() == Qt::RightButton)
            m_ctrl.OnRButtonDown(flags, ClientPoint(event));
    });
    if (!m_edit->isVisible()) setFocus(Qt::MouseFocusReason);
}

void CTreeExtendedWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    WithModifiers(event->modifiers(), [&](UINT flags) { m_ctrl.OnLButtonDblClk(flags, ClientPoint(event)); });
}

void CTreeExtendedWnd::mouseMoveEvent(QMouseEvent* event)
{
    WithModifiers(event->modifiers(), [&](UINT flags) { m_ctrl.OnMouseMove(flags, ClientPoint(event)); });
    const bool sizing = m_ctrl.IsOverColumnEdge() || m_ctrl.GetMouseMode() == CTreeExtendedCtrl::MouseResize;
    viewport()->setCursor(sizing ? Qt::SizeHorCursor : Qt::ArrowCursor);
}

void CTreeExtendedWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    WithModifiers(event->modifiers(), [&](UINT flags) { m_ctrl.OnLButtonUp(flags, ClientPoint(event)); });
}

void CTreeExtendedWnd::wheelEvent(QWheelEvent* event)
{
    m_ctrl.OnMouseWheel(event->angleDelta().y());
    event->accept();
}

void CTreeExtendedWnd::keyPressEvent(QKeyEvent* event)
{
    // The keyboard's way to the menu a right click opens.
    if (event->key() == Qt::Key_Menu ||
        (event->key() == Qt::Key_F10 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier)) {
        m_ctrl.OnContextMenuKey();
        event->accept();
        return;
    }
    // Keys held with Alt are the menus' and the structure commands' (Alt+Shift+arrows). One whose
    // command is disabled (Shift down on the last topic of its list) does nothing: it is no plain
    // arrow that moves or extends the selection.
    if (event->modifiers() & Qt::AltModifier) {
        event->accept();
        return;
    }
    WithModifiers(event->modifiers(), [&](UINT) {
        if (const UINT key = VirtualKey(event->key())) m_ctrl.OnKeyDown(key);
        // The character of the key, when it is one a caption can start with.
        const QString text = event->text();
        if (!text.isEmpty() && text.at(0).isPrint() && !(event->modifiers() & Qt::ControlModifier))
            m_ctrl.OnChar(text.toStdU16String());
    });
    event->accept();
}

bool CTreeExtendedWnd::event(QEvent* event)
{
    // Tab and Shift+Tab go from the tree to the panes, as F6 and Shift+F6 do, not to whatever widget
    // follows in the window's Tab order.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            m_ctrl.OnTabKey(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void CTreeExtendedWnd::contextMenuEvent(QContextMenuEvent* event)
{
    // The mouse's menus come with the right button's press; a menu asked for by the keyboard (the
    // platform may turn the menu key into this event) opens at the current topic.
    if (event->reason() == QContextMenuEvent::Keyboard) m_ctrl.OnContextMenuKey();
    event->accept();
}

void CTreeExtendedWnd::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    m_ctrl.OnKillFocus();
}

void CTreeExtendedWnd::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) m_ctrl.OnActivate();
}

void CTreeExtendedWnd::OnEditFocusLost()
{
    if (m_edit->isVisible() && !m_edit->hasFocus()) m_ctrl.OnEditorFocusLost();
}

void CTreeExtendedWnd::OnFocusChanged(QWidget* old, QWidget* now)
{
    // The ink pad lost the focus when the focus went elsewhere in the program, but not to a pop-up
    // (a menu of the pad, or of the input method) or to a dialog in front of everything (the pad's
    // recognition dialog).
    if (!m_ink || !m_ink->IsVisible() || !old || !now) return;
    if (now->window()->windowType() == Qt::Popup || m_ink->HasFocus()) return;
    if (const QWidget* modal = QApplication::activeModalWidget(); modal && now->window() == modal) return;
    QTimer::singleShot(0, this, [this] {
        if (m_ink && m_ink->IsVisible() && !m_ink->HasFocus()) m_ctrl.OnEditorFocusLost();
    });
}
