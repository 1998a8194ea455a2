#include "Brennic/notes/CCaptionInkEditor.h"

#include "Brennic/core/CTask.h"
#include "Brennic/core/CTaskNote.h"
#include "Brennic/notes/CDrawDoc.h"
#include "platform/ink/Overlay.h"

#include <QApplication>

CCaptionInkEditor::CCaptionInkEditor(QWidget* owner, IInkControlHost* host) : m_owner(owner), m_host(host)
{
    CInkControl::StartInkPlatform();
}

CCaptionInkEditor::~CCaptionInkEditor()
{
    delete m_pControl;
}

CInkControl& CCaptionInkEditor::Control() const
{
    if (!m_pControl) {
        m_pControl = new CInkControl(m_host, m_owner);
        // A tool window with a sizing frame, owned by the tree: above it and hidden with it.
        m_pControl->setWindowFlags(Qt::Tool);
        m_pControl->Create(false);
        m_pControl->SetInkEvents(const_cast<CCaptionInkEditor*>(this));
        m_pControl->hide();
    }
    return *m_pControl;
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
    Control().setGeometry(r.left, r.top, std::max(r.right - r.left, 1), std::max(r.bottom - r.top, 1));
}

void CCaptionInkEditor::Show(bool show)
{
    Control().setVisible(show);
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
    Control().activateWindow();
    Control().setFocus(Qt::OtherFocusReason);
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
