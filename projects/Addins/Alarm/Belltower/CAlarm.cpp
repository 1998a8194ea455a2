/*
 * Carries out the alarm add-in. On connect it gives the host its two commands, its tree column and
 * itself as event handler. It draws a mark for each marked topic, and when a .bnp map with marks
 * closes it offers to add the map to the notifier's list and asks the notifier to reload. Both
 * commands share m_connection, so clearing its host on disconnect leaves them acting on nothing.
 */
#include "Addins/Alarm/Belltower/CAlarm.h"

#include "Addins/Alarm/Belltower/AlarmTexts.h"
#include "Addins/Alarm/common/AlarmClock.h"
#include "Addins/Alarm/common/AlarmFileList.h"
#include "Addins/Alarm/common/AlarmPeriod.h"
#include "Addins/Alarm/common/NotifierLink.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComBstr.h"
#include "platform/ui/ModuleBitmaps.h"
#include "platform/ui/Prompts.h"
#include "platform/win/DcHandle.h"
#include "platform/win/ModuleHandle.h"

#include <QPainter>

#include <algorithm>
#include <vector>

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace
{

// The handle of the module holding this code, found from the address of a static inside it.
uint32_t ThisModule()
{
    static const int anchor = 0;
    return bn::win::moduleHandleOf(&anchor);
}

// Only the path's letters A-Z are lowered before comparing with the lower-case extension, so
// "Map.BNP" matches and other characters must be equal.
bool EndsWithBnp(std::u16string_view path)
{
    constexpr std::u16string_view kExtension = u".bnp";
    if (path.size() < kExtension.size()) return false;
    return std::equal(kExtension.begin(), kExtension.end(), path.end() - kExtension.size(),
                      [](char16_t a, char16_t b) { return a == (b >= u'A' && b <= u'Z' ? b - u'A' + u'a' : b); });
}

} // namespace

CAlarm::CAlarm()
{
    // Masked icons: their corner colour of the classic tool-bar grey is see-through.
    const bn::ui::Colorref mask = bn::ui::rgb(0xC0, 0xC0, 0xC0);
    m_marks[0] = bn::ui::loadModuleBitmap(ThisModule(), MarkPicture, mask);
    m_marks[1] = bn::ui::loadModuleBitmap(ThisModule(), PassedMarkPicture, mask);
    // Each command holds its own shared reference to the connection, so the connection lives as
    // long as either command does, even after this object is gone.
    bn::com::createObject(&m_toggle, std::shared_ptr<const AlarmConnection>(m_connection));
    bn::com::createObject(&m_showNotifier, std::shared_ptr<const AlarmConnection>(m_connection));
}

HRESULT CAlarm::OnConnect(IDocumentData* pDocumentData)
{
    if (!pDocumentData) return E_POINTER;
    // A command whose creation in the constructor failed is null, and then the connect fails
    // before the host is stored.
    if (!m_toggle || !m_showNotifier) return E_OUTOFMEMORY;
    m_connection->host = pDocumentData;
    const CComBSTR caption(Translate(pDocumentData, u"sAlarm").toStdU16String());
    const CComBSTR tooltip(Translate(pDocumentData, u"sReplayAlarms").toStdU16String());
    pDocumentData->AddCommand(m_showNotifier, caption, gpToolBar, ThisModule(), ButtonPicture, tooltip);
    // Without a picture, so without a module: the topic menu takes only commands that bring none.
    pDocumentData->AddCommand(m_toggle, caption, gpTaskMenu, 0, 0, nullptr);
    ULONG cookie = 0;
    pDocumentData->AddTreeColumn(caption, static_cast<IBNDrawColumnHandler*>(this), ColumnWidth, ColumnColor, &cookie);
    pDocumentData->AddEventHandler(static_cast<IBNEvents*>(this), &cookie);
    return S_OK;
}

HRESULT CAlarm::OnDisconnect()
{
    // Clearing the shared host makes both commands and every handler here return without acting;
    // the mark images are released with it.
    m_connection->host = nullptr;
    m_marks = {};
    return S_OK;
}

HRESULT CAlarm::OnDrawItem(ITask* pTask, tagRECT Rect, DWORD hDC)
{
    QPainter* painter = bn::win::painterFromDc(hDC);
    // Nothing is drawn without a host, a painter for the device context, a task, or a mark on that
    // task.
    if (!m_connection->host || !painter || !pTask || !CToggleAlarmCommand::IsMarked(pTask)) return S_OK;
    const DATE today = AlarmClock::Today();
    DATE end = 0;
    LONG percent = 0;
    pTask->get_EndDate(&end);
    pTask->get_PercentComplete(&percent);
    // A task without an end date is measured as ending today.
    if (end == 0) end = today;
    const DATE threshold = AlarmPeriod::Threshold(today, m_config.Before_Due_Date);
    // A done task (100 percent) keeps the plain mark even once its period has passed.
    const bool passed = AlarmPeriod::HasPassed(end, threshold, m_config.Count_Of_Days) && percent != 100;
    const QImage& mark = m_marks[passed ? 1 : 0];
    // The mark sits 8 pixels up and left of the cell centre: a cell from left 0 to right 50 puts
    // it at x = 17. A null image is skipped.
    if (!mark.isNull()) painter->drawImage((Rect.left + Rect.right) / 2 - 8, (Rect.top + Rect.bottom) / 2 - 8, mark);
    return S_OK;
}

HRESULT CAlarm::OnClickItem(ITask*)
{
    return S_OK;
}

HRESULT CAlarm::OnDblClickItem(ITask*)
{
    // A double click in the column toggles the selected topic's mark, as the menu command does.
    return m_toggle ? m_toggle->OnCommand() : S_OK;
}

// Events this add-in does not use report E_NOTIMPL to the host.
HRESULT CAlarm::OnTaskNew(LONG)
{
    return E_NOTIMPL;
}

HRESULT CAlarm::OnTaskDelete(LONG)
{
    return E_NOTIMPL;
}

HRESULT CAlarm::OnTaskUpdate(LONG)
{
    return E_NOTIMPL;
}

HRESULT CAlarm::OnTaskMove(LONG)
{
    return E_NOTIMPL;
}

HRESULT CAlarm::OnFileOpen(BSTR)
{
    return E_NOTIMPL;
}

HRESULT CAlarm::OnBeginTaskEdit(LONG)
{
    return E_NOTIMPL;
}

bool CAlarm::HasMarkedTopic() const
{
    // True as soon as any topic of the host's tree, at any depth, is marked; false without a host,
    // a tree or root tasks.
    CComPtr<ITaskTree> tree;
    CComPtr<ITaskList> roots;
    if (!m_connection->host || FAILED(m_connection->host->get_TaskTree(&tree)) || !tree ||
        FAILED(tree->get_RootTasks(&roots)) || !roots)
        return false;
    // Depth first without recursion: the walk's depth is the map's.
    std::vector<CComPtr<ITaskList>> lists{roots};
    while (!lists.empty()) {
        const CComPtr<ITaskList> list = lists.back();
        lists.pop_back();
        LONG count = 0;
        // A failed count leaves 0, so that list is skipped.
        list->get_Count(&count);
        for (LONG i = 0; i < count; ++i) {
            CComPtr<ITask> task;
            if (FAILED(list->get_Tasks(i, &task)) || !task) continue;
            if (CToggleAlarmCommand::IsMarked(task)) return true;
            CComPtr<ITaskList> subtasks;
            if (SUCCEEDED(task->get_Subtasks(&subtasks)) && subtasks) lists.push_back(subtasks);
        }
    }
    return false;
}

HRESULT CAlarm::OnFileClose(BSTR bsFileName)
{
    IDocumentData* host = m_connection->host;
    const std::u16string path(bn::com::bstrView(bsFileName));
    if (!host || path.empty()) return S_OK;
    if (!EndsWithBnp(path)) {
        // The notifier reads maps saved as .bnp alone: marks in a map of another type never ring.
        // The user hears it once a session for each such map, rather than finding out too late.
        if (!m_toldUnwatchable.contains(path) && HasMarkedTopic()) {
            m_toldUnwatchable.insert(path);
            bn::ui::messageBoxes().show(
                MainFrameWindow(),
                Translate(host, u"sAlarmNeedsBnp").replace(QStringLiteral("%1"), QString::fromStdU16String(path)),
                Translate(host, u"BN Notifier"), bn::ui::MessageIcon::Information, bn::ui::MessageButtons::Ok);
        }
        return S_OK;
    }
    // The marks first: most maps closed have none, and then the list need not be read at all.
    m_config.ReadSettings();
    if (!HasMarkedTopic()) return S_OK;
    // The list is read only to see whether this path is already in it, compared exactly as stored;
    // a listed map is not offered again.
    m_config.LoadFileList();
    for (const AlarmFileEntry& entry : m_config.FileList())
        if (entry.path == path) return S_OK;

    QWidget* owner = MainFrameWindow();
    const QString caption = Translate(host, u"BN Notifier");
    if (bn::ui::messageBoxes().show(owner, Translate(host, u"sAddFileToList"), caption, bn::ui::MessageIcon::Question,
                                    bn::ui::MessageButtons::YesNo) != bn::ui::MessageAnswer::Yes)
        return S_OK;
    // The list file's path is taken before adding, to be shown in the warning if the add fails.
    const QString list = QString::fromStdString(AlarmFileList::FilePath().string());
    if (!m_config.AddToFileList(path)) {
        // A full list and a list that could not be saved get different texts, each followed by the
        // list file's path.
        bn::ui::messageBoxes().show(owner,
                                    Translate(host, m_config.ListFull() ? u"sAlarmListFull" : u"sCannotSaveAlarmList") +
                                        QStringLiteral("\n") + list,
                                    caption, bn::ui::MessageIcon::Warning, bn::ui::MessageButtons::Ok);
        return S_OK;
    }
    // After a successful add the list is read again, then the notifier is asked to reload it.
    m_config.LoadFileList();
    NotifierLink::post(NotifierLink::Reload);
    // A list that could not be read whole was kept aside, not written over; what could be read of it
    // is still watched, with this map.
    if (!m_config.KeptList().empty())
        bn::ui::messageBoxes().show(owner,
                                    Translate(host, u"sAlarmListKept") + QStringLiteral("\n") +
                                        QString::fromStdString(m_config.KeptList().string()),
                                    caption, bn::ui::MessageIcon::Warning, bn::ui::MessageButtons::Ok);
    return S_OK;
}
