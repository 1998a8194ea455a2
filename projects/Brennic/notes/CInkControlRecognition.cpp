// Handwriting recognition of the ink control: the recogniser's best string, shown with the ink in
// the result dialog for the user to correct and accept.
#include "Brennic/core/CTask.h"
#include "Brennic/notes/CInkControl.h"
#include "Brennic/notes/CRecoResultDialog.h"
#include "Brennic/notes/IInkControlHost.h"
#include "Brennic/notes/NotesText.h"
#include "platform/ink/Overlay.h"
#include "platform/ink/Recognizer.h"

#include <QApplication>

bn::ink::Recognizer* CInkControl::Recognizer()
{
    // Made when first needed: it takes a moment and memory, and most sessions never need it.
    if (!m_bRecognizerTried) {
        m_bRecognizerTried = true;
        if (m_recognizerFactory) m_pRecognizer = m_recognizerFactory();
    }
    return m_pRecognizer.get();
}

bool CInkControl::RecognizeInk(std::u16string& text)
{
    bn::ink::Recognizer* recognizer = Recognizer();
    if (!recognizer) return false;
    if (const auto result = recognizer->recognize(m_pOverlay->ink())) text = result->toStdU16String();
    return true;
}

int CInkControl::RunRecoResultDialog(std::u16string& text)
{
    CRecoResultDialog dialog(m_pHost && m_pHost->GetMainWindow() ? m_pHost->GetMainWindow() : this);
    dialog.SetText(text);
    dialog.SetInkData(QStringLiteral("base64:") + QString::fromStdU16String(GetTabletData()));
    if (dialog.exec() != QDialog::Accepted) return 2;
    text = dialog.GetText();
    return 1;
}

int CInkControl::RecognizeText(std::u16string& text)
{
    std::u16string recognized = text;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = RecognizeInk(recognized);
    QApplication::restoreOverrideCursor();
    if (!ok) {
        Tell(NotesText("sNoRecognizers"));
        return 2;
    }
    if (RunRecoResultDialog(recognized) != 1) return 2;
    text = recognized;
    return 1;
}

void CInkControl::RunRecognizeCommand()
{
    std::u16string text;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = RecognizeInk(text);
    QApplication::restoreOverrideCursor();
    if (!ok) {
        Tell(NotesText("sNoRecognizers"));
        return;
    }
    if (!m_bNotesMode && m_pHost && m_pHost->GetMainWindow()) m_pHost->GetMainWindow()->activateWindow();
    if (RunRecoResultDialog(text) != 1) return;
    m_strRecognized = text;
    if (m_pEvents) m_pEvents->OnTextRecognized();
}
