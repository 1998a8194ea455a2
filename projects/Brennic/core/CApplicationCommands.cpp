// Commands and status panes that add-ins place in the main window.
#include "Brennic/core/CApplication.h"

#include "Brennic/core/IMainFrame.h"

UINT g_nNextAddInCommandId = 5600;

bool TakeAddInCommandId(UINT& id)
{
    if (g_nNextAddInCommandId > kLastAddInCommandId) return false;
    id = g_nNextAddInCommandId++;
    return true;
}

HRESULT CApplication::AddCommand(IBNCommand* pCommand, BSTR bsName, GUIPlace Place, ULONG hInstance, ULONG nBitmapID,
                                 BSTR bsTooltip)
{
    // The frame calls the command whenever its menus update: a null one would be called too.
    if (!pCommand) return E_POINTER;
    if (!m_pFrameWnd) return E_UNEXPECTED;
    AddInCommand command;
    command.command = pCommand;
    if (bsName) command.name = bn::com::bstrView(bsName);
    if (bsTooltip) command.tooltip = bn::com::bstrView(bsTooltip);
    if ((bsName && !command.name) || (bsTooltip && !command.tooltip)) return E_OUTOFMEMORY;
    command.place = Place;
    if (!TakeAddInCommandId(command.id)) return E_FAIL;
    command.hInstance = hInstance;
    command.bitmapID = nBitmapID;
    m_commands.push_back(command);

    if (nBitmapID != 0) m_pFrameWnd->AddCommandImage(command);
    switch (Place) {
    case gpTaskMenu:
        // The tree's context menu shows them at its end.
        m_taskMenuCommands.push_back(command);
        break;
    case gpToolBar:
        m_pFrameWnd->AddCommandButton(command);
        break;
    default:
        m_pFrameWnd->AddCommandMenuItem(command);
        break;
    }
    return S_OK;
}

HRESULT CApplication::AddStatusPane(IBNStatus* pStatus, ULONG nWidth)
{
    if (!pStatus) return E_POINTER;
    if (!m_pFrameWnd) return E_UNEXPECTED;
    AddInStatusPane pane;
    pane.status = pStatus;
    if (!TakeAddInCommandId(pane.id)) return E_FAIL;
    pane.width = nWidth;
    m_statusPanes.push_back(pane);
    m_pFrameWnd->AddStatusPane(pane);
    return S_OK;
}
