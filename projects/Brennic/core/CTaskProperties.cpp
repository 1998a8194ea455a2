// CTask: the properties of a topic. A setter that receives the value already held changes nothing;
// otherwise it stores the value, marks what changed in the modify mask and then reports the change:
// whoever is told (the adapter, for a topic that is not current) sees the mask with the change in it.
#include "Brennic/core/CParams.h"
#include "Brennic/core/CTask.h"
#include "Brennic/core/Globals.h"
#include "Brennic/core/ModelBool.h"
#include "Brennic/core/ModelText.h"

#include "platform/com/Date.h"

#include <cstdlib>

namespace {

// 0 is "no date"; any other value must be a day of the years 100 to 9999, which is what a document
// can hold: a date outside them could only be saved as no date at all.
bool IsValidTaskDate(DATE date)
{
    return date == 0 || bn::com::dateToParts(date).has_value();
}

} // namespace

HRESULT CTask::get_Name(BSTR* pbsName)
{
    return CopyText(m_bsName.Get(), pbsName);
}

HRESULT CTask::put_Name(BSTR newVal)
{
    if (SameText(m_bsName.Get(), newVal)) return S_OK;
    if (FAILED(StoreText(m_bsName, newVal, NullText::AsEmpty))) return E_OUTOFMEMORY;
    AddModifyMask(BNUpdateCaption);
    Notify(TaskChangeName);
    return S_OK;
}

HRESULT CTask::get_Priority(BNPriority* pPriority)
{
    if (!pPriority) return E_POINTER;
    *pPriority = BNPriority(m_nPriority);
    return S_OK;
}

HRESULT CTask::put_Priority(BNPriority newVal)
{
    if (newVal < prNone || newVal > pr9) return E_INVALIDARG;
    if (newVal == m_nPriority) return S_OK;
    AddModifyMask(BNUpdateTask);
    m_nPriority = newVal;
    Notify(TaskChangePriority);
    return S_OK;
}

HRESULT CTask::get_StartDate(DATE* pDate)
{
    if (!pDate) return E_POINTER;
    *pDate = m_dtStart;
    return S_OK;
}

HRESULT CTask::put_StartDate(DATE newVal)
{
    if (!IsValidTaskDate(newVal)) return E_INVALIDARG;
    if (newVal == m_dtStart) return S_OK;
    m_dtStart = newVal;
    AddModifyMask(BNUpdateTask);
    Notify(TaskChangeStartDate);
    return S_OK;
}

HRESULT CTask::get_EndDate(DATE* pDate)
{
    if (!pDate) return E_POINTER;
    *pDate = m_dtEnd;
    return S_OK;
}

HRESULT CTask::put_EndDate(DATE newVal)
{
    if (!IsValidTaskDate(newVal)) return E_INVALIDARG;
    if (newVal == m_dtEnd) return S_OK;
    m_dtEnd = newVal;
    AddModifyMask(BNUpdateTask);
    Notify(TaskChangeEndDate);
    return S_OK;
}

HRESULT CTask::get_Duration(double* pDuration)
{
    if (!pDuration) return E_POINTER;
    *pDuration = m_dDuration;
    return S_OK;
}

HRESULT CTask::put_Duration(double newVal)
{
    if (newVal < 0) return E_INVALIDARG;
    if (newVal == m_dDuration) return S_OK;
    m_dDuration = newVal;
    AddModifyMask(BNUpdateTask);
    Notify(TaskChangeDuration);
    return S_OK;
}

HRESULT CTask::get_DurationUnit(BNDurationUnit* pUnit)
{
    if (!pUnit) return E_POINTER;
    *pUnit = BNDurationUnit(m_nDurationUnit);
    return S_OK;
}

HRESULT CTask::put_DurationUnit(BNDurationUnit newVal)
{
    // Weeks are declared but not supported by the model.
    if (newVal != duHour && newVal != duDay) return E_INVALIDARG;
    if (newVal == m_nDurationUnit) return S_OK;
    m_nDurationUnit = newVal;
    AddModifyMask(BNUpdateTask);
    Notify(TaskChangeDurationUnit);
    return S_OK;
}

HRESULT CTask::get_PercentComplete(LONG* pnPercentComplete)
{
    if (!pnPercentComplete) return E_POINTER;
    *pnPercentComplete = m_nPercentComplete;
    return S_OK;
}

HRESULT CTask::put_PercentComplete(LONG newVal)
{
    // Compared before a negative value becomes -1 (not set), so -7 counts as a change again and
    // again; values above 100 are kept.
    if (newVal == m_nPercentComplete) return S_OK;
    m_nPercentComplete = newVal < 0 ? -1 : newVal;
    AddModifyMask(BNUpdateTask);
    Notify(TaskChangePercentComplete);
    return S_OK;
}

HRESULT CTask::get_Resources(BSTR* pbsResources)
{
    return CopyLeanText(m_bsResources.Get(), pbsResources, m_bNullResources);
}

HRESULT CTask::put_Resources(BSTR newVal)
{
    if (SameText(m_bsResources.Get(), newVal)) return S_OK;
    if (FAILED(StoreLeanText(m_bsResources, newVal, NullText::Keep, &m_bNullResources))) return E_OUTOFMEMORY;
    AddModifyMask(BNUpdateTask);
    Notify(TaskChangeResources);
    return S_OK;
}

HRESULT CTask::get_Categories(BSTR* pbsCategories)
{
    return CopyLeanText(m_bsCategories.Get(), pbsCategories, m_bNullCategories);
}

HRESULT CTask::put_Categories(BSTR newVal)
{
    if (SameText(m_bsCategories.Get(), newVal)) return S_OK;
    if (FAILED(StoreLeanText(m_bsCategories, newVal, NullText::Keep, &m_bNullCategories))) return E_OUTOFMEMORY;
    AddModifyMask(BNUpdateTask);
    Notify(TaskChangeCategories);
    return S_OK;
}

HRESULT CTask::get_IsTabletTask(VARIANT_BOOL* pvbIsTabletTask)
{
    if (!pvbIsTabletTask) return E_POINTER;
    *pvbIsTabletTask = m_vbIsTabletTask;
    return S_OK;
}

HRESULT CTask::put_IsTabletTask(VARIANT_BOOL newVal)
{
    if (newVal == m_vbIsTabletTask) return S_OK;
    m_vbIsTabletTask = newVal;  // kept as given: only VARIANT_TRUE counts as an ink caption for the mask
    AddModifyMask(IsTrue(newVal) ? BNUpdateTabletCaption : BNUpdateCaption);
    if (newVal == 0 && m_bHasFont) m_nRowHeight = std::abs(m_font.height) + 9;
    return S_OK;
}

HRESULT CTask::get_TabletData(BSTR* pbsTabletData)
{
    if (!pbsTabletData) return S_OK;
    return CopyLeanText(RareText(&Rare::tabletData), pbsTabletData, m_bNullTabletData);
}

HRESULT CTask::put_TabletData(BSTR newVal)
{
    if (FAILED(StoreRareText(&Rare::tabletData, newVal, NullText::Keep, &m_bNullTabletData))) return E_OUTOFMEMORY;
    AddModifyMask(BNUpdateTabletCaption);
    Notify(TaskChangeTabletData);
    return S_OK;
}

HRESULT CTask::get_PenWidth(LONG* pnPenWidth)
{
    if (!pnPenWidth) return E_POINTER;
    *pnPenWidth = m_nPenWidth;
    return S_OK;
}

HRESULT CTask::put_PenWidth(LONG newVal)
{
    m_nPenWidth = newVal;
    return S_OK;
}

HRESULT CTask::GetHyperlink(BSTR* pbsHyperLink, BSTR* pbsHyperLinkName, BSTR* pbsHyperLinkArgs)
{
    HRESULT hr = S_OK;
    if (pbsHyperLink && FAILED(CopyLeanText(RareText(&Rare::hyperlink), pbsHyperLink))) hr = E_OUTOFMEMORY;
    if (pbsHyperLinkName && FAILED(CopyLeanText(RareText(&Rare::hyperlinkName), pbsHyperLinkName))) hr = E_OUTOFMEMORY;
    if (pbsHyperLinkArgs && FAILED(CopyLeanText(RareText(&Rare::hyperlinkArgs), pbsHyperLinkArgs))) hr = E_OUTOFMEMORY;
    return hr;
}

HRESULT CTask::SetHyperlink(BSTR bsHyperLink, BSTR bsHyperLinkName, BSTR bsHyperLinkArgs)
{
    AddModifyMask(BNUpdateHyperlink);
    if (FAILED(StoreRareText(&Rare::hyperlink, bsHyperLink, NullText::AsEmpty)) ||
        FAILED(StoreRareText(&Rare::hyperlinkName, bsHyperLinkName, NullText::AsEmpty)) ||
        FAILED(StoreRareText(&Rare::hyperlinkArgs, bsHyperLinkArgs, NullText::AsEmpty)))
        return E_OUTOFMEMORY;
    return S_OK;
}

HRESULT CTask::SetDefaultColors()
{
    m_crFore = 0;
    // Without a settings object (tools) the pen keeps its width.
    if (g_pParams) m_nPenWidth = g_pParams->CaptionPenWidth;
    return S_OK;
}

HRESULT CTask::InternalSetResources(BSTR text)
{
    return StoreLeanText(m_bsResources, text, NullText::Keep, &m_bNullResources);
}

HRESULT CTask::InternalSetCategories(BSTR text)
{
    return StoreLeanText(m_bsCategories, text, NullText::Keep, &m_bNullCategories);
}

HRESULT CTask::InternalSetName(BSTR text)
{
    return StoreText(m_bsName, text, NullText::AsEmpty);
}

HRESULT CTask::InternalSetTabletData(BSTR text)
{
    return StoreRareText(&Rare::tabletData, text, NullText::Keep, &m_bNullTabletData);
}
