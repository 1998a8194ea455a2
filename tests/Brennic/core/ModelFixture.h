// A task tree with a recording event sink, and small helpers to build and read topics.
#pragma once
#include "Brennic/core/CTask.h"
#include "Brennic/core/CTaskList.h"
#include "Brennic/core/CTaskTree.h"
#include "support/FakeTaskEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bn::test {

inline std::u16string NameOf(ITask* task)
{
    bn::com::CComBSTR name;
    task->get_Name(&name);
    return std::u16string(name.view());
}

inline LONG IdOf(ITask* task)
{
    LONG id = -2;
    task->get_ID(&id);
    return id;
}

// The names of a list's topics, in order.
inline std::vector<std::u16string> NamesOf(ITaskList* list)
{
    std::vector<std::u16string> names;
    LONG count = 0;
    list->get_Count(&count);
    for (LONG i = 0; i < count; ++i) {
        bn::com::CComPtr<ITask> task;
        list->get_Tasks(i, &task);
        names.push_back(NameOf(task));
    }
    return names;
}

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(S_OK, bn::com::createObject(&tree));
        tree->SetEventSink(&events);
    }

    // Adds a topic under the topic with id `parentID` (0: the root list) and returns it.
    CTask* Add(LONG parentID, const char16_t* name, LONG index = -1)
    {
        bn::com::CComPtr<ITask> task;
        EXPECT_EQ(S_OK, tree->AddTask(parentID, index, bn::com::CComBSTR(name), &task));
        return static_cast<CTask*>(static_cast<ITask*>(task));  // the tree keeps it alive
    }

    std::vector<std::u16string> RootNames() const { return NamesOf(tree->GetRootList()); }
    std::vector<std::u16string> ChildNames(CTask* task) const { return NamesOf(task->InternalGetSubtasks()); }
    LONG Count() const
    {
        LONG count = -1;
        tree->get_CountTasks(&count);
        return count;
    }

    FakeTaskEvents events;
    bn::com::CComPtr<CTaskTree> tree;
};

} // namespace bn::test
