// The topic tree as the template list drags onto it; the main window installs it, as the panes
// library does not reach the tree control itself.
#pragma once
class QPoint;
class QWidget;

class ITemplateDropSite
{
  public:
    // True when `window` (the widget under the cursor) is the topic tree's window.
    virtual bool IsTopicTree(QWidget* window) = 0;
    // Makes the topic row at `y` (the window's client coordinates) the current, highlighted one.
    virtual void HighlightAt(QWidget* window, int y) = 0;
    // Selects the topic at `y` alone; false when there is no topic there.
    virtual bool SelectAt(QWidget* window, int y) = 0;

  protected:
    ~ITemplateDropSite() = default;
};
