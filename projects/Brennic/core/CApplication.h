// The program's automation object and the hub of the running program: the class BNApplication
// that automation clients reach through IBNApplication, and the host side of the plug-in contract
// that document adapters and add-ins reach through IDocumentData. It knows the main frame and the
// topic tree control (through IMainFrame and ITreeControl, null while the program has no window),
// holds the document's name, path and properties, the loaded adapters and add-ins, the connected
// adapter and what add-ins registered, and fans topic and file events out to them.
//
// Identity: IUnknown and IDispatch are the IDocumentData interface; IBNApplication is reached by
// its own IID only.
//
// Lifetime: reference counted. Plug-ins keep the IDocumentData they are given without a reference,
// so the object must outlive every connection: UnloadAll disconnects them, and the destructor
// releases whatever is left. A main window opened for an automation client holds a reference of its
// own until OnMainWindowDestroyed, so the window keeps working after the client has let go.
#pragma once
#include "Brennic/core/AddInCommand.h"
#include "Brennic/core/BNDocumentProperties.h"
#include "Brennic/core/IApplicationDialogs.h"
#include "Brennic/core/IBNResizableBar.h"
#include "platform/com/ComPtr.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "typelib/Brennic.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

class CTaskTree;
class IMainFrame;
class ITreeControl;

class CApplication final : public bn::com::ObjectRoot<CApplication>,
                           public bn::com::IDispatchImpl<IBNApplication>,
                           public bn::com::IDispatchImpl<IDocumentData>
{
    BN_INTERFACE_MAP(CApplication, bn::com::Alias<IDispatch, IDocumentData>, IDocumentData, IBNApplication)

  public:
    CApplication();
    // The embedded document properties answer for themselves through this object.
    HRESULT queryExtraInterface(REFIID riid, void** ppv);

    // Wiring by the application object and the window.
    void SetDocument(ITreeControl* treeCtrl);
    void SetMainWnd(IMainFrame* frame);
    // Opens the main window for an automation client. From then on the process no longer ends when
    // its last object is released, and the window holds a reference to this object.
    HRESULT OpenMainWindow();
    // The window opened by OpenMainWindow is gone: forgets the frame and the tree control and drops
    // the window's reference (which may destroy this object).
    void OnMainWindowDestroyed();
    void SetStandAloneLayout(bool standAlone);
    HRESULT GetResizableBar(IResizableBar** ppBar);
    // The document counts as modified: the connected adapter's answer, else a non-empty undo list
    // or the modified flag.
    HRESULT IsModified(VARIANT_BOOL* pvbModified);
    void SetModifiedFlag(bool modified);

    // Plug-in host. LoadAdapters and LoadAddIns answer E_FAIL when the registry key cannot be
    // opened, else S_OK; a plug-in that fails to load is reported and skipped.
    HRESULT LoadAdapters();
    HRESULT LoadAddIns();
    // Connects an adapter made in this process (tests, tools) and appends it to the load order.
    HRESULT AddAdapter(IBNAdapter* adapter)
    {
        if (!adapter) return E_POINTER;
        m_adapters.emplace_back(adapter);
        return adapter->Connect(Self());
    }
    void UnloadAdapters();
    void UnloadAddIns();
    // Adapters, then add-ins, then cuts every out-of-process client off this object.
    void UnloadAll();
    void RegisterTaskClipboardFormat();

    // Event fan-out: the connected adapter first, then every event sink in ascending cookie order;
    // failures are ignored. FireTaskUpdate then clears the topic's modify mask.
    void FireTaskNew(LONG taskID);
    void FireTaskMove(LONG taskID);
    void FireTaskDelete(LONG taskID);
    void FireTaskUpdate(LONG taskID);
    void FireBeginTaskEdit(LONG taskID);
    // Each sink gets its own copy of the name; std::bad_alloc when one cannot be made.
    void FireFileOpen(std::u16string_view fileName);
    void FireFileClose(std::u16string_view fileName);

    // The document and the connection, for the window's commands.
    const std::u16string& GetDocName() const { return m_strDocName; }
    // The name the window shows for the document: the file's name without its folder (a document
    // opened by its path keeps the whole path as its name); while a map that came from a host
    // application (in step, sent over once, or kept after the host went away) has no name of its
    // own, the name of the host's map as the adapter gave it when the host connected.
    std::u16string GetDocTitle() const;
    // A name given here replaces the host's name for the map (another map, or a file of its own).
    void SetDocName(std::u16string name)
    {
        m_strDocName = std::move(name);
        m_strHostMapName.clear();
    }
    const std::u16string& GetDocPath() const { return m_strDocPath; }
    void SetDocPath(std::u16string path) { m_strDocPath = std::move(path); }
    IBNAdapter* GetConnectedAdapter() const { return m_pConnectedAdapter; }
    // The adapter the document was in step through until the host went away: it keeps what the
    // host held of the document's maps, so a save in its file type goes through it. None once the
    // document is emptied.
    IBNAdapter* GetFormerHostAdapter() const { return m_pFormerHostAdapter; }
    void SetConnectedAdapter(IBNAdapter* adapter) { m_pConnectedAdapter = adapter; }
    LONG GetDocTypeIndex() const { return m_nDocTypeIndex; }
    void SetDocTypeIndex(LONG index) { m_nDocTypeIndex = index; }
    bool IsSyncMode() const { return m_bSyncMode; }
    bool IsStandAlone() const { return m_bStandAlone; }
    LONG GetHostWindow() const { return m_hwndHost; }
    IMMAttachmentEvents* GetMMAttachmentEvents() const { return m_pMMAttachmentEvents; }
    ITreeControl* GetTreeCtrl() const { return m_pTreeCtrl; }
    IMainFrame* GetMainWnd() const { return m_pFrameWnd; }
    UINT GetTaskClipboardFormat() const { return m_nTaskClipboardFormat; }
    const std::vector<bn::com::CComPtr<IBNAdapter>>& GetAdapters() const { return m_adapters; }
    const std::vector<bn::com::CComPtr<IBNAddOn>>& GetAddIns() const { return m_addIns; }
    const std::vector<AddInCommand>& GetCommands() const { return m_commands; }
    const std::vector<AddInCommand>& GetTaskMenuCommands() const { return m_taskMenuCommands; }
    const std::vector<AddInStatusPane>& GetStatusPanes() const { return m_statusPanes; }
    BNDocumentProperties& GetDocProperties() { return m_docProperties; }

    // IBNApplication
    HRESULT Connect(IUnknown* pHostApp, BSTR bsHostAppId, LONG hwndHost, VARIANT varAdditional) override;
    HRESULT Open() override;
    HRESULT Disconnect() override;
    HRESULT Quit() override;
    HRESULT ShowWindow() override;

    // IDocumentData. Members that need the window, the view or the tree answer E_UNEXPECTED while
    // the program has none.
    HRESULT get_TaskTree(ITaskTree** ppTaskTree) override;
    HRESULT InvalidateSelectedTask() override;
    HRESULT get_Properties(IDocumentProperties** ppProperties) override;
    HRESULT DeleteContents() override;
    HRESULT ExpandTask(ITask* pTask, VARIANT_BOOL vbExpand) override;
    HRESULT AddCommand(IBNCommand* pCommand, BSTR bsName, GUIPlace Place, ULONG hInstance, ULONG nBitmapID,
                       BSTR bsTooltip) override;
    HRESULT AddStatusPane(IBNStatus* pStatus, ULONG nWidth) override;
    HRESULT AddEventHandler(IBNEvents* pEvents, ULONG* pdwCookie) override;
    HRESULT RemoveEventHandler(ULONG dwCookie) override;
    HRESULT AddTreeColumn(BSTR bsColumnCaption, IBNDrawColumnHandler* pDrawHandler, LONG nWidth, ULONG dwColor,
                          ULONG* pdwCookie) override;
    HRESULT RemoveTreeColumn(ULONG dwCookie) override;
    HRESULT ShowTask(LONG nTaskId) override;
    HRESULT FileOpen(BSTR bsFileName) override;
    HRESULT ProgressNextTask() override;
    HRESULT ShowProgress(LONG nCount) override;
    HRESULT HideProgress() override;
    // Offers Cancel in the progress window while an operation that can stop soundly runs; its
    // ProgressNextTask then answers E_ABORT once the user cancelled.
    void AllowProgressCancel(bool allowed);
    HRESULT SetOnlyOneRoot() override;
    HRESULT EnableRedraw() override;
    HRESULT DisableRedraw() override;
    HRESULT ReleaseUndo() override;
    HRESULT TranslateString(BSTR bsString, BSTR* pbsTranslatedString) override;
    HRESULT TranslateChildControls(LONG hWnd) override;

  private:
    ~CApplication();

    IDocumentData* Self() { return static_cast<IDocumentData*>(this); }
    CTaskTree* TaskTree() const;
    // Calls `call` on every event sink in ascending cookie order. A sink may add or remove sinks
    // during its call: the walk goes on from the next cookie above the one just called.
    template <class Call> void ForEachSink(Call call);
    // One event to the connected adapter (unless `toAdapter` is null), then to every sink, with this
    // object kept alive meanwhile.
    void FireTaskEvent(LONG taskID, HRESULT (IBNAdapter::*toAdapter)(LONG), HRESULT (IBNEvents::*toSinks)(LONG));
    // The host application kept in step: its process is watched, and when it goes away the program
    // leaves the step (HostGone) and says so in its window, once; the map stays as its own.
    void WatchHost(IUnknown* hostApp);
    void StopWatchingHost();
    // `delayMs`: while an adapter's operation shows its progress (which lets events pass), the
    // program leaves the step a little later, once that operation has returned. `messageKey` says
    // what the window tells: the map stays, or (gone amid the first import) none of it came over.
    void PostHostGone(int delayMs = 0, const char16_t* messageKey = kHostGoneMessage);
    void HostGone(const char16_t* messageKey = kHostGoneMessage);
    static constexpr char16_t kHostGoneMessage[] = u"sMindManagerGone";
    static constexpr char16_t kHostGoneInImportMessage[] = u"sMindManagerGoneInImport";
    void FireFileEvent(std::u16string_view fileName, HRESULT (IBNEvents::*toSinks)(BSTR));
    // Calls the connected adapter's `call` with no error information left from before; when it
    // answers S_FALSE with a description (done, with something the user must know), the window shows
    // that once the call has returned to its caller. The call's result.
    HRESULT CallAdapterTelling(const std::function<HRESULT()>& call);
    // Shows `text` in the window once the present call has returned, then runs `then` (when given).
    void PostAdapterMessage(std::u16string text, std::function<void()> then = {});

    ITreeControl* m_pTreeCtrl = nullptr; // not owned
    bool m_bModified = false;
    std::u16string m_strDocName = u"Default";
    // The host's map as its adapter names it, taken once the host connected (asking the host is a
    // call into another program: never while the window paints).
    std::u16string m_strHostMapName;
    std::u16string m_strDocPath;
    bool m_bSyncMode = false;
    IMainFrame* m_pFrameWnd = nullptr; // not owned
    bn::com::CComPtr<IBNResizableBar> m_pResizableBar;
    UINT m_nTaskClipboardFormat = 0;
    std::unique_ptr<IProgressWindow> m_progressWnd;
    bool m_progressShown = false; // between ShowProgress and HideProgress
    bool m_bStandAlone = false;
    BNDocumentProperties m_docProperties;
    LONG m_hwndHost = 0;
    std::map<DWORD, bn::com::CComPtr<IBNEvents>> m_eventSinks;
    std::vector<AddInCommand> m_taskMenuCommands;
    std::vector<AddInCommand> m_commands;
    std::vector<AddInStatusPane> m_statusPanes;
    std::vector<bn::com::CComPtr<IBNAddOn>> m_addIns;
    std::vector<bn::com::CComPtr<IBNAdapter>> m_adapters;
    bn::com::CComPtr<IBNAdapter> m_pConnectedAdapter;
    bn::com::CComPtr<IBNAdapter> m_pFormerHostAdapter;
    bn::com::CComPtr<IMMAttachmentEvents> m_pMMAttachmentEvents;
    LONG m_nDocTypeIndex = 0;
    pid_t m_hostProcess = 0; // of the host kept in step, when it runs in a process of its own
    DWORD m_hostWatch = 0;   // the watch on that process
    // Held while a main window opened for an automation client uses this object.
    bn::com::CComPtr<IDocumentData> m_pWindowReference;
};
