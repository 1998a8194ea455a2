/*
 * Wraps the main program's automation object behind MainProgram. Start looks up the ProgID,
 * creates the object in a process of its own and opens its window. The other calls each go through
 * the held IBNApplication, most of them through an IDocumentData interface queried afresh on each
 * call. ShowTask prefers the id it finds by walking the task tree along `place` over the id it was
 * given.
 */
#include "Addins/Alarm/notify/BrennicProgram.h"

#include "platform/com/Activation.h"
#include "platform/com/ComBstr.h"

#include <optional>

using bn::com::CComPtr;

std::shared_ptr<MainProgram> BrennicProgram::Start()
{
    CLSID clsid{};
    // A ProgID that is not registered gives null, as does any later failure, so a caller never
    // gets a program that is only half started.
    if (FAILED(CLSIDFromProgID(u"Brennic_C.BNApplication", &clsid))) return nullptr;
    CComPtr<IBNApplication> application;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IBNApplication,
                                reinterpret_cast<void**>(&application.p))))
        return nullptr;
    // Open must succeed before the program is handed out; on failure the CComPtr releases the
    // object as it leaves scope.
    if (FAILED(application->Open())) return nullptr;
    return std::make_shared<BrennicProgram>(std::move(application));
}

bool BrennicProgram::IsAlive()
{
    CComPtr<IDocumentData> data;
    // A program that no longer answers fails either the query or the property read, and either one
    // counts as not alive.
    if (FAILED(m_application.QueryInterface(&data.p)) || !data) return false;
    CComPtr<IDocumentProperties> properties;
    return SUCCEEDED(data->get_Properties(&properties));
}

HRESULT BrennicProgram::FileOpen(const std::u16string& path, std::u16string& why)
{
    why.clear();
    CComPtr<IDocumentData> data;
    const HRESULT hr = m_application.QueryInterface(&data.p);
    // A query that succeeds but yields null reports E_NOINTERFACE, so the caller still sees a
    // failure code.
    if (FAILED(hr) || !data) return FAILED(hr) ? hr : E_NOINTERFACE;
    const HRESULT opened = data->FileOpen(bn::com::CComBSTR(path));
    // The program says why in the call's error object, when it says.
    CComPtr<IErrorInfo> error;
    bn::com::CComBSTR description;
    // GetErrorInfo takes the thread's error object and clears it, even after a success; the
    // description is kept only when the open failed.
    if (GetErrorInfo(0, &error) == S_OK && error && SUCCEEDED(error->GetDescription(&description)) && FAILED(opened))
        why = std::u16string(description.view());
    return opened;
}

HRESULT BrennicProgram::Quit()
{
    return m_application->Quit();
}

HRESULT BrennicProgram::ShowWindow()
{
    return m_application->ShowWindow();
}

namespace
{

// The id the program gave the topic at `place`; nothing when no topic stands there.
std::optional<LONG> IdAt(IDocumentData* data, const std::vector<LONG>& place)
{
    CComPtr<ITaskTree> tree;
    CComPtr<ITaskList> list;
    // The walk goes down one level for each entry of `place`: entry 0 indexes the root tasks and
    // each later entry indexes the subtasks of the task found before it, so {2, 0} is the first
    // subtask of the third root task.
    if (place.empty() || FAILED(data->get_TaskTree(&tree)) || !tree || FAILED(tree->get_RootTasks(&list)) || !list)
        return std::nullopt;
    CComPtr<ITask> task;
    for (size_t level = 0; level < place.size(); ++level) {
        LONG count = 0;
        if (level > 0) {
            list = nullptr;
            if (FAILED(task->get_Subtasks(&list)) || !list) return std::nullopt;
        }
        // A negative index or one past the count ends the walk with no id instead of asking the
        // list for it.
        if (FAILED(list->get_Count(&count)) || place[level] < 0 || place[level] >= count) return std::nullopt;
        task = nullptr;
        if (FAILED(list->get_Tasks(place[level], &task)) || !task) return std::nullopt;
    }
    LONG id = 0;
    if (FAILED(task->get_ID(&id))) return std::nullopt;
    return id;
}

} // namespace

HRESULT BrennicProgram::ShowTask(LONG id, const std::vector<LONG>& place)
{
    CComPtr<IDocumentData> data;
    const HRESULT hr = m_application.QueryInterface(&data.p);
    if (FAILED(hr) || !data) return FAILED(hr) ? hr : E_NOINTERFACE;
    // The id found at `place` wins; when the walk finds none, the id stored with the alarm is
    // shown.
    return data->ShowTask(IdAt(data, place).value_or(id));
}
