// The column header menu of the topic tree (show or hide the priority, done, topic, note and link
// columns, stored in the settings file at once) and the tablet-mode switch.
#pragma once
#include "platform/com/Types.h"
#include "platform/ui/CommandTarget.h"

class CParams;
class CTreeExtendedCtrl;

class CColumnCommands final : public bn::ui::CommandTarget
{
  public:
    // Neither owned; `tree` may be null until the view has its tree control.
    CColumnCommands(CParams& params, CTreeExtendedCtrl* tree) : m_params(params), m_pTree(tree) {}
    void SetTreeControl(CTreeExtendedCtrl* tree) { m_pTree = tree; }

    // Shows the column if hidden, hides it if shown, and writes the settings file. The topic tree
    // column is never hidden.
    void ToggleColumn(LONG index);
    void OnTabletPC();

    bool onCommand(unsigned id) override;
    bool onUpdate(unsigned id, bn::ui::CommandState& state) override;

  private:
    CParams& m_params;
    CTreeExtendedCtrl* m_pTree;
};
