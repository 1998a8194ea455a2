// The automation object's docking-bar service: add-ins' docking bars in the main frame, by id.
#pragma once
#include "Brennic/core/IResizableBar.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"

#include <map>

class IMainFrame;

class IBNResizableBar final : public bn::com::ObjectRoot<IBNResizableBar>, public bn::com::IDispatchImpl<IResizableBar>
{
    BN_INTERFACE_MAP(IBNResizableBar, IResizableBar)

  public:
    IBNResizableBar() = default;

    // IResizableBar. Without a frame, or when the frame cannot make the bar, CreateBar answers
    // S_FALSE and records nothing; the id is used up all the same.
    HRESULT CreateBar(LPCOLESTR caption, LONG reserved1, LONG reserved2, LONG* phWnd, UINT* pnID) override;
    HRESULT DestroyBar(UINT nID) override;

    // The frame the bars dock into (not owned); null when the frame is gone, which forgets the bars.
    void SetFrameWnd(IMainFrame* frame);

  private:
    ~IBNResizableBar() = default;

    IMainFrame* m_pFrameWnd = nullptr;
    std::map<UINT, LONG> m_bars; // id -> the bar's window handle
};
