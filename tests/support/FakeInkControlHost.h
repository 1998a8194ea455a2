// A recording host for the ink control: the current topic is whatever the test sets, and every
// call the control makes on its host is counted.
#pragma once
#include "Brennic/notes/IInkControlHost.h"

#include <vector>

namespace bn::test
{

class FakeInkControlHost : public IInkControlHost
{
  public:
    CTask* GetCurrentTask() override { return task; }
    void ChangeInkNotes() override { ++changeInkNotes; }
    void SaveCurrentTask() override { ++saveCurrentTask; }
    void FireTaskUpdate(LONG taskID) override { taskUpdates.push_back(taskID); }
    void EndCaptionEditing() override { ++endCaptionEditing; }
    void RepaintTree() override { ++repaintTree; }
    void ShowPrintPreview() override { ++printPreview; }
    QWidget* GetMainWindow() override { return nullptr; }

    CTask* task = nullptr;
    int changeInkNotes = 0;
    int saveCurrentTask = 0;
    std::vector<LONG> taskUpdates;
    int endCaptionEditing = 0;
    int repaintTree = 0;
    int printPreview = 0;
};

} // namespace bn::test
