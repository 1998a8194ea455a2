// Holds the rows' rebuilds back for the scope: a command that changes many topics would otherwise
// rebuild every row once per topic. The caller rebuilds once afterwards.
#pragma once
#include "Brennic/core/ITreeControl.h"

class RedrawPause
{
  public:
    explicit RedrawPause(ITreeControl& tree) : m_tree(tree), m_was(tree.IsRedrawDisabled())
    {
        m_tree.SetRedrawDisabled(true);
    }
    ~RedrawPause() { m_tree.SetRedrawDisabled(m_was); }
    RedrawPause(const RedrawPause&) = delete;
    RedrawPause& operator=(const RedrawPause&) = delete;

  private:
    ITreeControl& m_tree;
    bool m_was;
};
