#include "QdxFixture.h"

namespace bn::test
{

std::string qdxDocument(const std::string& branches, const std::string& topAttributes)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<branch " + topAttributes + ">" + branches + "</branch>\n";
}

std::string QdxTest::Write(const std::string& text, const std::string& name)
{
    writeText(PathOf(name), text);
    return PathOf(name);
}

ITask* QdxTest::Child(ITask* task, LONG index)
{
    bn::com::CComPtr<ITaskList> list;
    bn::com::CComPtr<ITask> child;
    if (task) task->get_Subtasks(&list);
    if (list) list->get_Tasks(index, &child);
    m_children.push_back(child);
    return child;
}

LONG QdxTest::CountOf(ITask* task)
{
    bn::com::CComPtr<ITaskList> list;
    LONG count = 0;
    if (task && SUCCEEDED(task->get_Subtasks(&list)) && list) list->get_Count(&count);
    return count;
}

LONG QdxTest::RootCount()
{
    LONG count = 0;
    Roots()->get_Count(&count);
    return count;
}

std::string nameOf(ITask* task)
{
    bn::com::CComBSTR name;
    if (task) task->get_Name(&name);
    return name.toUtf8();
}

} // namespace bn::test
