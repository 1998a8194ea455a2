// CTreeExtendedCtrl: opening the current topic's hyperlink. What may be opened, and how the user is
// asked and told, is the program's one link opener (panes/LinkOpener.h).
#include "Brennic/treeview/CTreeExtendedCtrl.h"

#include "Brennic/panes/LinkOpener.h"
#include "platform/com/ComBstr.h"

void CTreeExtendedCtrl::OpenHyperlink()
{
    OpenTaskHyperlink(Window(), m_pCurrentTask);
}

void CTreeExtendedCtrl::OpenTaskHyperlink(QWidget* parent, CTask* task)
{
    if (!task) return;
    bn::com::CComBSTR target, name, arguments;
    if (FAILED(task->GetHyperlink(&target, &name, &arguments)) || target.Length() == 0) return;
    OpenHyperlinkOrSay(parent, QString::fromStdU16String(std::u16string(target.view())),
                       QString::fromStdU16String(std::u16string(arguments.view())));
}
