#include "Brennic/notes/CCaptionInkEditor.h"

#include "Brennic/core/CTask.h"
#include "Brennic/core/CTaskNote.h"
#include "Brennic/notes/CDrawDoc.h"
#include "platform/ink/Overlay.h"

#include <QApplication>

CCaptionInkEditor::CCaptionInkEditor(QWidget* owner, IInkControlHost* host) : m_pControl(new CInkControl(host, owner))
{
    // A tool window with a sizing frame, owned by the tree: above it and hidden with it.
    m_pControl->setWindowFlags(Qt::Tool);
    m_pControl->Create();
    m_pControl->SetInkEvents(this);
    m_pControl->hide();
}

CCaptionInkEditor::~CCaptionInkEditor()
{
    delete m_pControl;
}

void CCaptionInkEditor::SetTabletData(std::u16string_view tabletData)
{
    m_pControl->SetTabletData(std::u16string(tabletData));
}

std::u16string CCaptionInkEditor::GetTabletData()
{
    return m_pControl->GetTabletData();
}

void CCaptionInkEditor::SetPenColor(COLORREF colour)
{
    m_pControl->SetPenColor(colour);
}

COLORREF CCaptionInkEditor::GetFirstStrokeColor()
{
    return m_pControl->GetFirstStrokeColor();
}

std::unique_ptr<IInkBitmap> CCaptionInkEditor::RenderToBitmap(CTask* task, RenderMode mode, COLORREF,
                                                              COLORREF fillColour, BYTE alpha, LONG* height)
{
    const bool notes = mode == RenderMode::Notes;
    const CTaskNote* note = task ? task->InternalGetNote() : nullptr;
    const auto* drawing = notes && note ? dynamic_cast<const CDrawDoc*>(&note->Drawing()) : nullptr;
    const bool objects = drawing && drawing->GetObjectCount() > 0;
    if (height) *height = 0;
    if (m_pControl->Overlay().ink().empty() && !objects) return nullptr;
    auto bitmap = m_pControl->RenderToBitmap(task, notes, fillColour, alpha);
    if (height) *height = bitmap->Height();
    return bitmap;
}

void CCaptionInkEditor::PrepareForTask()
{
    m_pControl->PrepareForTask();
}

int CCaptionInkEditor::RecognizeText(std::u16string* text)
{
    std::u16string value = text ? *text : std::u16string();
    const int result = m_pControl->RecognizeText(value);
    if (text && result == 1) *text = value;
    return result;
}

std::u16string CCaptionInkEditor::GetRecognizedText()
{
    return m_pControl->GetRecognizedText();
}

void CCaptionInkEditor::Place(const tagRECT& r)
{
    m_pControl->setGeometry(r.left, r.top, std::max(r.right - r.left, 1), std::max(r.bottom - r.top, 1));
}

void CCaptionInkEditor::Show(bool show)
{
    m_pControl->setVisible(show);
}

bool CCaptionInkEditor::IsVisible()
{
    return m_pControl->isVisible();
}

bool CCaptionInkEditor::HasFocus()
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == m_pControl || m_pControl->isAncestorOf(focus));
}

void CCaptionInkEditor::SetFocus()
{
    m_pControl->activateWindow();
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
