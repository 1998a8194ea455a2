// A topic of the program's tree in a headless host of its own, for tests that read or write one task.
#pragma once
#include "bndoc/HeadlessDocumentData.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"

#include <gtest/gtest.h>

// A root topic named `name` of a new host, which `host` keeps; null (with a failure) when none is had.
inline bn::com::CComPtr<ITask> NewHeadlessTask(bn::com::CComPtr<HeadlessDocumentData>& host, const char16_t* name)
{
    bn::com::CComPtr<ITaskTree> tree;
    bn::com::CComPtr<ITask> task;
    EXPECT_EQ(bn::com::createObject(&host), S_OK);
    if (!host) return nullptr;
    EXPECT_EQ(host->get_TaskTree(&tree), S_OK);
    if (tree) EXPECT_EQ(tree->AddTask(0, -1, bn::com::CComBSTR(name), &task), S_OK);
    return task;
}
