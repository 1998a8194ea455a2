// What the main window needs of the topic tree control besides ITreeControl: the numbering column,
// the column menu of the View menu, the commit of pending pane edits and its selection. The tree
// control implements it; the view hands it on to the frame.
#pragma once
#include <vector>

class CTask;
class QMenu;

class IViewTreeControl
{
  public:
    // Shows or hides the numbering column and numbers the rows accordingly.
    virtual void ShowNumbering(bool show) = 0;
    // Whether the column at `index` (built-in columns 0 to 6, add-in columns after) is shown.
    virtual bool IsColumnVisible(int index) = 0;
    // Fills a new column menu: one item per column except the topic column, id 4000 plus its index.
    virtual void BuildColumnsMenu(QMenu* menu) = 0;
    // Writes the current topic's pending pane edits back to it.
    virtual void SaveCurrentTask() = 0;
    // The selected topics in selection order.
    virtual std::vector<CTask*> GetSelectedTasks() = 0;
    // Draws the pictures of the notes' ink and drawings that are not drawn yet (in a map just
    // opened only the notes shown so far are), so that a print shows every one.
    virtual void DrawNotesPictures() {}

  protected:
    ~IViewTreeControl() = default;
};
