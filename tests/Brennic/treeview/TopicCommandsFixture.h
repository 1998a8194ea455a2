// The view's topic commands on a tree over fakes, with a memory clipboard and the program's model
// events (which show and select new topics).
#pragma once
#include "Brennic/core/CTasksEvents.h"
#include "Brennic/treeview/CTopicCommands.h"
#include "Brennic/treeview/TreeKeys.h"
#include "TreeFixture.h"
#include "support/MemoryClipboard.h"

namespace bn::test
{

class TopicCommandsFixture : public TreeTest
{
  protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        commands = std::make_unique<CTopicCommands>(*tree, nullptr, params);
        events = std::make_unique<CTasksEvents>(tree.get());
        Model()->SetEventSink(events.get());
    }
    void TearDown() override
    {
        Model()->SetEventSink(nullptr);
        commands.reset();
        TreeTest::TearDown();
    }

    // Selects the topics in this order, as clicks with Shift held after the first.
    void Select(std::initializer_list<CTask*> tasks)
    {
        tree->RefreshTree();
        tree->ExpandAll();
        for (CTask* task : tasks) {
            tree->SelectRow(size_t(tree->RowOf(task)), false);
            window.keysDown.insert(TreeKey::Shift);
        }
        window.keysDown.erase(TreeKey::Shift);
    }

    MemoryClipboard clipboard;
    std::unique_ptr<CTopicCommands> commands;
    std::unique_ptr<CTasksEvents> events;
};

} // namespace bn::test
