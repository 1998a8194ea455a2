#include "Brennic/core/IBNResizableBar.h"

#include "Brennic/core/AddInCommand.h"
#include "Brennic/core/IMainFrame.h"

HRESULT IBNResizableBar::CreateBar(LPCOLESTR caption, LONG, LONG, LONG* phWnd, UINT* pnID)
{
    if (!phWnd || !pnID) return E_POINTER;
    if (!m_pFrameWnd) return S_FALSE;
    UINT id = 0;
    if (!TakeAddInCommandId(id)) return E_FAIL;
    *pnID = id;
    const LONG hWnd = m_pFrameWnd->CreateBar(caption ? std::u16string_view(caption) : std::u16string_view(), id);
    if (hWnd == 0) return S_FALSE;
    *phWnd = hWnd;
    m_bars[id] = hWnd;
    return S_OK;
}

HRESULT IBNResizableBar::DestroyBar(UINT nID)
{
    auto it = m_bars.find(nID);
    if (it == m_bars.end()) return S_OK;
    m_bars.erase(it);
    if (m_pFrameWnd) m_pFrameWnd->DestroyBar(nID);
    return S_OK;
}

void IBNResizableBar::SetFrameWnd(IMainFrame* frame)
{
    // The bars are children of the frame and go with it.
    if (frame != m_pFrameWnd) m_bars.clear();
    m_pFrameWnd = frame;
}
