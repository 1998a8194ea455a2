// One run of the editor: the object model of its version, the main window, the add-ins and, when a
// client started it, the rule for when it ends. The model reaches the window through MmHost.
//
// A program started by a client (-Embedding) stays hidden until the client sets Visible; hidden,
// it ends as soon as no other process holds one of its objects, whatever its add-ins still hold.
// A visible one stays until its window is closed or a client calls Quit.
#pragma once
#include "platform/com/ComPtr.h"
#include "standins/mindmanager/MmHost.h"
#include "standins/mindmanager/program/MmAddIns.h"

#include <QTimer>
#include <memory>
#include <string>

namespace bn::standins::mm {

class MmModel;
class MmMainWindow;

class MmProgram final : public MmHost {
public:
    MmProgram(int version, bool embedded);
    ~MmProgram() override;
    MmProgram(const MmProgram&) = delete;
    MmProgram& operator=(const MmProgram&) = delete;

    // Makes the model, the window (shown unless embedded) and the application object, and loads the
    // add-ins.
    void start();
    // The application object, for the client's creation.
    HRESULT application(REFIID riid, void** ppv);
    // Opens the maps given on the command line (each failure told in a message naming the file).
    void openFiles(const QStringList& paths);

    int version() const { return version_; }
    bool embedded() const { return embedded_; }
    bool started() const { return model_ != nullptr; }
    bool finished() const { return finished_; }
    MmModel& model() { return *model_; }
    MmMainWindow* window() { return window_.get(); }
    MmAddIns& addIns() { return addIns_; }

    // The embedded program's end rule, asked whenever a client let go of something.
    void serverMayExit();
    // The end: add-ins shut down and disconnected, clients cut off, the event loop ends.
    void shutDown();

    // MmHost
    LONG mainWindowHandle() override;
    bool isVisible() const override;
    void setVisible(bool visible) override;
    void quit() override;
    void mapListChanged() override;
    void activeMapChanged(MapState* map) override;
    void mapChanged(MapState& map) override;
    void treeChanged(MapState& map) override;
    void topicChanged(MapState& map, const std::u16string& guid) override;
    void selectionChanged(MapState& map) override;

private:
    int version_;
    bool embedded_;
    bool finished_ = false;
    std::shared_ptr<MmModel> model_;
    std::unique_ptr<MmMainWindow> window_;
    com::CComPtr<IDispatch> application_;
    MmAddIns addIns_;
    QTimer rundown_; // objects handed to servers the add-ins started are let go of without a notice
};

} // namespace bn::standins::mm
