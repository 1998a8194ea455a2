#include "Brennic/notes/CCaptionInkEditor.h"

#include "Brennic/core/CTask.h"
#include "Brennic/core/CTaskNote.h"
#include "Brennic/notes/CDrawDoc.h"
#include "platform/ink/Overlay.h"

#include <QApplication>
#include <QKeyEvent>

namespace
{

// Hands the pad's key presses to the editor before the pad sees them.
class PadKeys final : public QObject
{
  public:
    explicit PadKeys(CCaptionInkEditor& editor) : m_editor(editor) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        return event->type() == QEvent::KeyPress && m_editor.OnKey(*static_cast<QKeyEvent*>(event));
    }

  private:
    CCaptionInkEditor& m_editor;
};

} // namespace

CCaptionInkEditor::CCaptionInkEditor(QWidget* owner, IInkControlHost* host)
    : m_owner(owner), m_host(host), m_keys(std::make_unique<PadKeys>(*this))
{
    CInkControl::StartInkPlatform();
}

CInkControl& CCaptionInkEditor::Control() const
{
    if (!m_bMade) {
        m_bMade = true;
        m_pControl = new CInkControl(m_host, m_owner);
        m_pControl->setObjectName(QStringLiteral("CaptionInkPad"));
        m_pControl->Create(false);
        m_pControl->SetInkEvents(const_cast<CCaptionInkEditor*>(this));
        m_pControl->hide();
        m_pControl->installEventFilter(m_keys.get());
    }
    return *m_pControl;
}

CCaptionInkEditor::~CCaptionInkEditor()
{
    delete m_pControl.data();
}

bool CCaptionInkEditor::OnKey(const QKeyEvent& event)
{
    if (!m_pEvents || !m_pControl || !m_pControl->isVisible()) return false;
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier &&
        (event.key() == Qt::Key_Escape || event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)) {
        m_pEvents->OnInkEditEnd();
        return true;
    }
    const QString text = event.text();
    if (text.isEmpty() || !text.at(0).isPrint() || (modifiers & (Qt::ControlModifier | Qt::AltModifier))) return false;
    return m_pEvents->OnInkTyped(text.toStdU16String());
}

void CCaptionInkEditor::SetTabletData(std::u16string_view tabletData)
{
    Control().SetTabletData(std::u16string(tabletData));
}

std::u16string CCaptionInkEditor::GetTabletData()
{
    return Control().GetTabletData();
}

void CCaptionInkEditor::SetPenColor(COLORREF colour)
{
    Control().SetPenColor(colour);
}

COLORREF CCaptionInkEditor::GetFirstStrokeColor()
{
    return Control().GetFirstStrokeColor();
}

std::unique_ptr<IInkBitmap> CCaptionInkEditor::RenderToBitmap(CTask* task, RenderMode mode, COLORREF,
                                                              COLORREF fillColour, BYTE alpha, LONG* height)
{
    const bool notes = mode == RenderMode::Notes;
    const CTaskNote* note = task ? task->InternalGetNote() : nullptr;
    const auto* drawing = notes && note ? dynamic_cast<const CDrawDoc*>(&note->Drawing()) : nullptr;
    const bool objects = drawing && drawing->GetObjectCount() > 0;
    if (height) *height = 0;
    if (Control().Overlay().ink().empty() && !objects) return nullptr;
    auto bitmap = Control().RenderToBitmap(task, notes, fillColour, alpha);
    if (height) *height = bitmap->Height();
    return bitmap;
}

void CCaptionInkEditor::PrepareForTask()
{
    Control().PrepareForTask();
}

int CCaptionInkEditor::RecognizeText(std::u16string* text)
{
    std::u16string value = text ? *text : std::u16string();
    const int result = Control().RecognizeText(value);
    if (text && result == 1) *text = value;
    return result;
}

std::u16string CCaptionInkEditor::GetRecognizedText()
{
    return Control().GetRecognizedText();
}

void CCaptionInkEditor::Place(const tagRECT& r)
{
    if (Made() && !m_pControl) return;
    Control();
    // Over the tree, within its window: a child of that window, above the panes and bars, moved in
    // where the row's place would push it out.
    QWidget* window = m_owner ? m_owner->window() : nullptr;
    if (window && m_pControl->parentWidget() != window) m_pControl->setParent(window);
    QRect place(QPoint(r.left, r.top), QSize(std::max(r.right - r.left, 1), std::max(r.bottom - r.top, 1)));
    if (window) {
        place.moveTopLeft(window->mapFromGlobal(place.topLeft()));
        place.moveRight(std::min(place.right(), window->width() - 1));
        place.moveBottom(std::min(place.bottom(), window->height() - 1));
        place.moveLeft(std::max(place.left(), 0));
        place.moveTop(std::max(place.top(), 0));
    }
    m_pControl->setGeometry(place);
    m_pControl->raise();
}

void CCaptionInkEditor::Show(bool show)
{
    // Hiding a pad never made needs no pad.
    if (!m_pControl && (Made() || !show)) return;
    Control();
    // The keyboard goes back to the tree when the pad that had it closes.
    const bool hadFocus = !show && HasFocus();
    m_pControl->setVisible(show);
    if (show) m_pControl->raise();
    if (hadFocus && m_owner) m_owner->setFocus(Qt::OtherFocusReason);
}

bool CCaptionInkEditor::IsVisible()
{
    return m_pControl && m_pControl->isVisible();
}

bool CCaptionInkEditor::HasFocus()
{
    const QWidget* focus = QApplication::focusWidget();
    return m_pControl && focus && (focus == m_pControl || m_pControl->isAncestorOf(focus));
}

void CCaptionInkEditor::SetFocus()
{
    if (Made() && !m_pControl) return;
    Control();
    m_pControl->window()->activateWindow();
    m_pControl->setFocus(Qt::OtherFocusReason);
}

void CCaptionInkEditor::OnInkChanged()
{
    if (m_pEvents) m_pEvents->OnInkChanged();
}

void CCaptionInkEditor::OnTextRecognized()
{
    if (m_pEvents) m_pEvents->OnTextRecognized();
}

namespace
{

class CaptionInkEditorFactory final : public ICaptionInkEditorFactory
{
  public:
    std::unique_ptr<ICaptionInkEditor> CreateCaptionInkEditor(QWidget* owner) override
    {
        return std::make_unique<CCaptionInkEditor>(owner, host);
    }
    IInkControlHost* host = nullptr;
};

} // namespace

void InstallCaptionInkEditors(IInkControlHost* host)
{
    static CaptionInkEditorFactory factory;
    factory.host = host;
    ModelHook<ICaptionInkEditorFactory>::Install(host ? &factory : nullptr);
}
