/*
 * A notes pane that always holds a rich-text editor and, once tablet mode first comes on, a tab
 * strip and an ink control that are kept afterwards and only hidden. LayOut places the controls:
 * outside tablet mode the editor fills the pane; in it the strip takes the left band, the control
 * of the selected tab fills the rest and the other is collapsed to an empty rectangle. Tab
 * changes, resizes and mode switches all end in LayOut, and most ITopicNotesPane calls are passed
 * straight to the editor.
 */
#include "Brennic/panes/CTopicNotes.h"

#include "Brennic/core/CTask.h"
#include "Brennic/core/CTaskNote.h"
#include "Brennic/core/LanguageTranslator.h"
#include "Brennic/notes/CRTFEditControl.h"
#include "Brennic/notes/INotesEditorHost.h"
#include "platform/richtext/RichTextControl.h"

#include <QPaintEvent>
#include <QPainter>

namespace
{

QString Translated(const LanguageTranslator* translator, const char16_t* key)
{
    // Without a translator the key itself is shown.
    const std::u16string text = translator ? translator->TranslateString(key) : std::u16string(key);
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

} // namespace

CTopicNotes::CTopicNotes(const Services& services, QWidget* parent)
    : QWidget(parent), m_services(services), m_pEditorHost(services.editorHost)
{
    setObjectName(QStringLiteral("TopicNotes"));
    m_pEditor = new CRTFEditControl(this);
    m_pEditor->SetHost(services.editorHost);
    // A first size until the first resize lays the pane out.
    m_pEditor->setGeometry(0, 0, StripWidth, 200);
    if (services.tabletMode) {
        CreateInkTab();
        m_bTabletMode = true;
    }
    setFocusPolicy(Qt::StrongFocus);
}

CTopicNotes::~CTopicNotes() = default;

void CTopicNotes::CreateInkTab()
{
    // Built once; SetTabletMode only shows and hides it afterwards. The pane registers for tab
    // changes and ink events, which arrive as OnTabChanged and OnTextRecognized.
    m_pTabs = new CSimpleTabControl(this);
    m_pTabs->SetTabEvents(this);
    m_pTabs->SetCaptions(Translated(m_services.translator, u"diInkData"),
                         Translated(m_services.translator, u"diTextEdit"));
    m_pTabs->setGeometry(0, 0, StripWidth, 200);
    m_pInkControl = new CInkControl(m_services.inkHost, this);
    m_pInkControl->SetNotesMode();
    m_pInkControl->Create();
    m_pInkControl->setGeometry(0, 0, StripWidth, 200);
    m_pInkControl->hide();
    m_pInkControl->SetInkEvents(this);
}

void CTopicNotes::SetTabletMode(bool on)
{
    // Nothing is done when the mode is unchanged.
    if (on == m_bTabletMode) return;
    if (on) {
        if (!m_pTabs) CreateInkTab();
        m_pTabs->show();
        m_bTabletMode = true;
    } else {
        // The ink control stays, hidden, holding the shown note's ink for the next time.
        m_pTabs->SelectTab(CSimpleTabControl::TextTab);
        // The text tab is selected before leaving, so turning tablet mode on again starts on the
        // text.
        m_bTabletMode = false;
        m_pTabs->hide();
        m_pInkControl->hide();
        m_pEditor->show();
    }
    LayOut();
}

void CTopicNotes::LayOut()
{
    const QRect client = rect();
    if (!m_bTabletMode) {
        m_pEditor->setGeometry(client);
    } else {
        m_pTabs->setGeometry(0, 0, StripWidth, client.height());
        // Example: a pane 300 wide gives the content x 25 and width 275; a pane narrower than 25
        // gives width 0.
        const QRect content(ContentLeft, 0, std::max(0, client.width() - ContentLeft), client.height());
        QWidget* current = m_pTabs->IsInkTab() ? static_cast<QWidget*>(m_pInkControl) : m_pEditor;
        QWidget* other = current == m_pEditor ? static_cast<QWidget*>(m_pInkControl) : m_pEditor;
        current->setGeometry(content);
        // The hidden control gets an empty rectangle rather than keeping its old size.
        other->setGeometry(QRect());
    }
    update();
}

void CTopicNotes::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayOut();
}

void CTopicNotes::paintEvent(QPaintEvent*)
{
    if (!m_bTabletMode) return;
    QPainter painter(this);
    // The band is 27 pixels, wider than the 24-pixel strip, so it also covers the gap before the
    // content at x 25.
    painter.fillRect(QRect(0, 0, ErasedStrip, height()), palette().color(QPalette::Button));
}

void CTopicNotes::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Focus goes on to the control the selected tab shows.
    if (m_bTabletMode && m_pTabs->IsInkTab())
        m_pInkControl->setFocus();
    else
        m_pEditor->setFocus();
}

void CTopicNotes::OnTabChanged()
{
    if (!m_bTabletMode) return;
    if (m_pTabs->IsInkTab()) {
        m_pInkControl->show();
        m_pEditor->hide();
        m_pInkControl->PrepareForTask();
    } else {
        if (!m_pEditor->isVisible()) m_pEditor->show();
        m_pInkControl->hide();
    }
    LayOut();
}

void CTopicNotes::OnTextRecognized()
{
    if (!m_bTabletMode) return;
    // Back to the text tab so the inserted words are seen; the host is then told of the change and
    // saves the topic.
    m_pTabs->SelectTab(CSimpleTabControl::TextTab);
    const std::u16string text = m_pInkControl->GetRecognizedText();
    // The recognised words go in at the caret; the rest of the note stays.
    m_pEditor->Control()->textCursor().insertText(QString::fromUtf16(text.data(), qsizetype(text.size())));
    if (m_pEditorHost) {
        m_pEditorHost->ChangeNotes();
        m_pEditorHost->SaveTask();
    }
}

void CTopicNotes::SetRtfText(const QString& text)
{
    m_pEditor->SetRtfText(text);
}

void CTopicNotes::SetRtfLatin1(const QByteArray& latin1)
{
    m_pEditor->SetRtfLatin1(latin1);
}

QString CTopicNotes::GetRtfText()
{
    return m_pEditor->GetRtfText();
}

bool CTopicNotes::IsTextEdited()
{
    return m_pEditor->IsEdited();
}

QString CTopicNotes::GetPlainText()
{
    return m_pEditor->GetPlainText();
}

void CTopicNotes::SetBackColor(COLORREF colour)
{
    m_pEditor->SetBackColor(colour);
}

COLORREF CTopicNotes::GetBackColor()
{
    return m_pEditor->GetBackColor();
}

void CTopicNotes::SetInkData(const std::u16string& text)
{
    // With a setting, the tablet mode is rechecked each time a note is loaded.
    if (m_services.tabletModeSetting) SetTabletMode(*m_services.tabletModeSetting != 0);
    // Loaded even while the ink tab is away: what the pane gives back must be the shown note's.
    if (!m_pInkControl) return;
    m_pInkControl->SetTabletData(text);
    m_pInkControl->PrepareForTask();
    // OnTabChanged shows the control of the selected tab and lays the pane out again.
    OnTabChanged();
}

bool CTopicNotes::GetEditedTabletData(std::u16string* data)
{
    // False also when nothing in the ink was edited, so callers only get ink back when it changed.
    if (!m_pInkControl || !m_pInkControl->IsInkEdited() || !data) return false;
    *data = m_pInkControl->GetTabletData();
    return true;
}

void CTopicNotes::SetReadOnly(bool readOnly)
{
    if (m_pInkControl) m_pInkControl->SetReadOnly(readOnly);
    m_pEditor->SetReadOnly(readOnly);
}

bool CTopicNotes::IsInkTabSelected()
{
    return m_bTabletMode && m_pTabs->IsInkTab();
}

void CTopicNotes::SelectTextTab()
{
    if (m_bTabletMode) m_pTabs->SelectTab(CSimpleTabControl::TextTab);
}

void CTopicNotes::SelectInkTab()
{
    if (m_bTabletMode) m_pTabs->SelectTab(CSimpleTabControl::InkTab);
}

void CTopicNotes::UncoverContent()
{
    // Brings the shown control in line with the tab before the cover is removed.
    OnTabChanged();
    m_pEditor->HideCover();
}

void CTopicNotes::CoverContent()
{
    m_pEditor->ShowCover();
}

void CTopicNotes::SetPaneEnabled(bool enabled)
{
    setEnabled(enabled);
}

bool CTopicNotes::FindText(const QString& text, bool matchCase, bool wholeWord)
{
    return m_pEditor->FindText(text, matchCase, wholeWord);
}

bool CTopicNotes::SpellCheckNotes()
{
    return m_pEditor->SpellCheck();
}

bool CTopicNotes::InsertPicture(const QString& path)
{
    return m_pEditor->InsertPicture(path);
}

QWidget* CTopicNotes::GetRtfEditorWindow()
{
    return m_pEditor->Control();
}

std::unique_ptr<IInkBitmap> CTopicNotes::RenderNotesInk(CTask* task)
{
    if (!m_pInkControl || !task) return nullptr;
    // The note's tablet info fills these; fillColour starts at 0xFFFFFF and is what the rendering
    // gets as its fill colour.
    LONG penWidth = 0, penColour = 0, fillColour = 0xFFFFFF;
    task->InternalGetNote()->GetTabletInfoNotes(&penWidth, &penColour, &fillColour);
    return m_pInkControl->RenderToBitmap(task, true, COLORREF(fillColour), task->InternalGetAlpha());
}
