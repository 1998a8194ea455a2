// What a view would do for the tree in the demo: the few topic commands the tree's keys and mouse
// call, carried out on the model directly.
#pragma once
#include "Brennic/treeview/ITreeHost.h"

class CTreeExtendedCtrl;

class DemoHost final : public NullTreeHost
{
  public:
    explicit DemoHost(CTreeExtendedCtrl& tree) : m_tree(tree) {}

    void OnCheck() override;
    void OnDeleteTopic() override;
    // Command 166 adds a topic after the current one and opens its caption for editing.
    void SendCommand(UINT id) override;

  private:
    CTreeExtendedCtrl& m_tree;
};
