// The own topic commands' windows: the property dialogs over the main window, the tree's caption
// edit box and the notes editor that the Edit commands serve first, and the formatting bar's font.
#include "Brennic/app/CBrennic_CView.h"
#include "Brennic/app/TopicEditTargets.h"
#include "Brennic/app/TopicPropertyDialogs.h"
#include "Brennic/panes/ITopicNotesPane.h"
#include "Brennic/treeview/CTopicCommands.h"
#include "Brennic/treeview/CTreeExtendedCtrl.h"
#include "Brennic/treeview/CTreeExtendedWnd.h"

void CBrennic_CView::WireTopicCommands()
{
    if (!m_propertyDialogs) m_propertyDialogs = std::make_unique<TopicPropertyDialogs>(this);
    if (!m_editTargets)
        m_editTargets = std::make_unique<TopicEditTargets>(
            [this]() -> QPlainTextEdit* {
                auto* window = m_ownTree ? dynamic_cast<CTreeExtendedWnd*>(m_ownTree->Window()) : nullptr;
                return window ? window->CaptionEditBox() : nullptr;
            },
            [this]() -> QWidget* {
                auto* notes = dynamic_cast<ITopicNotesPane*>(m_notesPane.data());
                return notes ? notes->GetRtfEditorWindow() : nullptr;
            });
    m_topicCommands->SetPropertyDialogs(m_propertyDialogs.get());
    m_topicCommands->SetEditTargets(m_editTargets.get());
    if (!m_objects.fonts) m_objects.fonts = m_topicCommands.get();
}
