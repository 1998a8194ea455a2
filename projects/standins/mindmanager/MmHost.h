// What the program gives the object model: its main window and notices when the maps change.
//
// The program implements this, hands it to MmModel::create and calls setHost(nullptr) before the
// window goes. Every notice comes on the thread that made the change, after the change and after
// its events, so the window reads a settled model. The defaults do nothing.
#pragma once
#include "platform/com/Types.h"

#include <string>

namespace bn::standins::mm {

class MapState;

class MmHost {
public:
    virtual ~MmHost() = default;

    // The main window's id in bn::win::windowHandles(), never 0 (Application.MainWindowHandle).
    virtual LONG mainWindowHandle() = 0;
    // Application.Visible: show or hide the main window.
    virtual bool isVisible() const = 0;
    virtual void setVisible(bool visible) = 0;
    // Application.Quit: close the window without asking anything.
    virtual void quit() = 0;

    // A map was added, opened or closed (MmModel::maps() changed).
    virtual void mapListChanged() {}
    // Another map is active (nullptr when none is left).
    virtual void activeMapChanged(MapState* /*map*/) {}
    // A map's name, path, modified state or summary changed.
    virtual void mapChanged(MapState& /*map*/) {}
    // Topics were added, deleted or moved in `map`: the tree is to be read again.
    virtual void treeChanged(MapState& /*map*/) {}
    // One topic's own properties changed (text, task, notes, colours ...).
    virtual void topicChanged(MapState& /*map*/, const std::u16string& /*guid*/) {}
    // The selection of `map` changed (Selection.Add, RemoveAll, Topic.Select).
    virtual void selectionChanged(MapState& /*map*/) {}
};

} // namespace bn::standins::mm
