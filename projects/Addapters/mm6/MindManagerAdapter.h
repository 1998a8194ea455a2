// The MindManager 6 document adapter: it opens, saves and exports ".mmap" maps through a MindManager
// it starts as a local server, and, when MindManager connects the program (IHostAppSupport), keeps
// the program's topic tree and MindManager's open maps in step both ways. Each root topic of the
// program is the central topic of one map, unless the program's document is tied to one map
// (SyncOnlyOneMap, or a map the adapter opened), whose central topic's subtopics are then the root
// topics. MindManager's events arrive on this thread, also while the adapter waits in its own calls
// into MindManager; a busy count and switching the event sources off keep the adapter's own changes
// from coming back.
#pragma once
#include "Addapters/mm6/CBNReferences.h"
#include "Addapters/mm6/CMm6EventSink.h"
#include "Addapters/mmcommon/MmObjects.h"
#include "Addapters/mm6/CTopicUpdater.h"
#include "Addapters/mmcommon/TempAttachmentCopies.h"
#include "common/CAdapterDocTypes.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "typelib/Brennic.h"
#include "typelib/MindManager.h"

#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>


struct BNTaskProperties;

class MindManagerAdapter final : public bn::com::ObjectRoot<MindManagerAdapter>,
                                 public bn::com::IDispatchImpl<IBNAdapter>,
                                 public bn::com::IDispatchImpl<IHostAppSupport>,
                                 public bn::com::IDispatchImpl<IMMAttachmentEvents>
{
    BN_INTERFACE_MAP(MindManagerAdapter, IBNAdapter, IHostAppSupport, IMMAttachmentEvents)

  public:
    MindManagerAdapter();
    void finalRelease();

    // IBNAdapter
    HRESULT get_DocIsOpened(VARIANT_BOOL* pvbDocIsOpened) override;
    HRESULT get_IsModified(VARIANT_BOOL* pvbModified) override;
    HRESULT get_FileName(BSTR* pbsFileName) override;
    HRESULT SyncEvents(VARIANT_BOOL vbSyncEvents) override;
    HRESULT SyncTabletTopicNotes(VARIANT_BOOL vbSyncTabletTopicNotes) override;
    HRESULT Connect(IDocumentData* pAppTaskData) override;
    HRESULT Disconnect() override;
    HRESULT GetName(BSTR* pbsName) override;
    HRESULT GetDescription(BSTR* pbsDescription) override;
    HRESULT GetDocTypes(IAdapterDocTypes** ppDocTypes) override;
    HRESULT get_FileIsNew(VARIANT_BOOL* pvbFileIsNew) override;
    HRESULT FileNew(LONG iDocTypeIndex) override;
    HRESULT FileOpen(LONG iDocTypeIndex, BSTR bsFileName, ITaskList* pTaskList) override;
    HRESULT FileSave() override;
    HRESULT FileSaveAs(BSTR bsFileName) override;
    HRESULT SaveTemplate(BSTR bsFileName, VARIANT_BOOL vbSelected) override;
    HRESULT FileClose() override;
    HRESULT FileExport(VARIANT_BOOL vbOnlySelectedTopics) override;
    HRESULT TaskNew(LONG NewTaskID) override;
    HRESULT TaskDelete(LONG TaskID) override;
    HRESULT TaskMove(LONG TaskID) override;
    HRESULT TaskUpdate(LONG TaskID) override;
    HRESULT DocumentViewUpdate() override;
    HRESULT Refresh(VARIANT_BOOL vbToMM) override;
    HRESULT HaveUndo(VARIANT_BOOL* pvbHaveUndo) override;
    HRESULT Undo() override;

    // IHostAppSupport
    HRESULT SupportsHostApp(BSTR bsHostAppId, VARIANT_BOOL* pvbSupports) override;
    HRESULT ConnectToHostApp(IUnknown* pHostApp, BSTR bsHostAppId, VARIANT_BOOL vbAsSendTo) override;
    HRESULT DisconnectFromHostApp() override;

    // IMMAttachmentEvents
    HRESULT OnAddAttachment(LONG nTaskId, BSTR bsLocation) override;
    HRESULT OnRemoveAttachment(LONG nTaskId, LONG nAttachmentIndex) override;
    HRESULT OnSaveAttachment(LONG nTaskId, LONG nAttachmentIndex, BSTR bsLocation) override;
    HRESULT OnOpenAttachment(LONG nTaskId, LONG nAttachmentIndex) override;
    HRESULT OnRenameAttachment(LONG nTaskId, LONG nAttachmentIndex, BSTR bsNewName) override;
    HRESULT OnBeforSaveDocument() override;

    // MindManager's events, as the two sinks hand them on.
    void OnTopicEvent(LONG flag, SHORT phase, IDispatch* object, VARIANT* extra);
    void DocumentEvent(LONG flag, SHORT phase, IDispatch* object, VARIANT* extra);
    HRESULT ImportDocumentProperties();

  private:
    ~MindManagerAdapter();

    // Raises the busy count and switches MindManager's topic events (and, when asked, its map events)
    // off for its length; both come back as they were.
    class BusyScope
    {
      public:
        explicit BusyScope(MindManagerAdapter& adapter, bool documentEventsToo = false, bool topicEventsToo = true);
        ~BusyScope();
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

      private:
        MindManagerAdapter& m_adapter;
        bool m_topicWasOn, m_documentWasOn, m_topics, m_documents;
    };

    // Host link and MindManager's process (MindManagerAdapter.cpp)
    HRESULT LaunchMindManager();
    // The application, started when there is none or when the one held has gone.
    HRESULT EnsureApplication();
    HRESULT AdviseEvents();
    void UnadviseEvents();
    void SetTopicEvents(bool on);
    void SetDocumentEvents(bool on);
    // Drops a MindManager whose process went away when `hr` says so; `hr` is returned.
    HRESULT CheckGone(HRESULT hr);
    void DropMindManager(HRESULT why);
    // What a call answers when a task's topic cannot be found: the failure of a MindManager that went
    // away (then dropped), else E_FAIL.
    HRESULT TopicMissing();
    bn::com::CComPtr<IMmDocuments> Documents();
    bn::com::CComPtr<ITaskTree> TaskTree();
    bool OneMap() const { return m_bOpenedByAdapter || m_vbSyncOnlyOneMap == VARIANT_TRUE; }
    static HRESULT Fail(HRESULT hr, UINT textId, std::u16string_view detail = {});

    // Towards MindManager (MindManagerAdapterToMm.cpp)
    HRESULT UpdateMMTasks();
    void ExportTaskList(IMmTopics* topics, ITaskList* tasks, bool noProgress);
    HRESULT UpdateMmDocumentData();
    HRESULT PushAllToMindManager(bool noProgress);
    void RefreshMapInPlace();
    using RelationshipKeys = mmobj::RelationshipKeys;
    // The links of every open map's topics below the central topics, each once, into m_relationships.
    void CollectAllRelationships();
    void CollectSubtreeRelationships(IMm6Topic* topic, RelationshipKeys& seen);
    void CollectRelationships(IMm6Topic* topic, RelationshipKeys& seen);
    void RecreateRelationships();
    void ForgetTaskReferences(ITask* task);
    void MoveTopicToNewMap(IMm6Topic* topic, LONG taskId);
    HRESULT SaveTreeToNewMap(BSTR bsFileName);

    // From MindManager (MindManagerAdapterFromMm.cpp)
    HRESULT ImportMap(IMm6Document* map);
    HRESULT ImportAllMaps();
    HRESULT ImportSelection(IMm6Document* map);
    HRESULT ImportRoot(IMm6Topic* topic, bool noProgress, bn::com::CComPtr<ITask>* added = nullptr);
    HRESULT UpdateTasks(IMm6Topic* parent, ITaskList* tasks);
    void CheckTopicCopy(IMm6Topic* topic);
    void OnAddMmTopic(IMm6Topic* topic);
    void OnDeleteMmTopic(IMm6Topic* topic);
    void OnModifyMmTopic(IMm6Topic* topic);
    void CopyTopicToTask(IMm6Topic* topic, ITask* task);
    void SetCurrentDocument(IMm6Document* document);
    // Whether the topics below `centrals` fit into a document; sets the error information when not.
    HRESULT CheckImportSize(const std::vector<bn::com::CComPtr<IMm6Topic>>& centrals, int level);
    // The names of attachments an import left out, as the error information of S_FALSE.
    HRESULT ReportLeftOut();

    IDocumentData* m_pDocumentData = nullptr; // not counted: the program outlives the connection
    bn::com::CComPtr<ITaskTree> m_spTaskTree;
    bn::com::CComBSTR m_bsGroupName;
    CBNReferences m_references;
    TempAttachmentCopies m_copies;           // copies handed to the program, read at once
    TempAttachmentCopies m_beforeSaveCopies; // copies a save reads; gone at the next save or at the end
    std::unique_ptr<CTopicUpdater> m_pUpdater;
    CAdapterDocTypes m_docTypes;
    std::vector<std::u16string> m_sendToGuids;
    std::vector<std::u16string> m_leftOut;
    VARIANT_BOOL m_vbSyncOnlyOneMap = VARIANT_FALSE;
    VARIANT_BOOL m_vbSyncAllEvents = VARIANT_TRUE;
    bn::com::CComPtr<IMm6Application> m_spApp;
    bn::com::CComPtr<IMm6Document> m_spDocument;
    bn::com::CComPtr<IMmEventSource> m_spTopicSource, m_spDocumentSource;
    bn::com::CComPtr<CMm6EventSink> m_spTopicSink, m_spDocumentSink;
    DWORD m_topicCookie = 0, m_documentCookie = 0;
    bool m_bTopicSourceOn = false, m_bDocumentSourceOn = false;
    VARIANT_BOOL m_vbFileIsNew = VARIANT_FALSE;
    bool m_bOpenedByAdapter = false;
    bool m_bReactToClose = true;
    bool m_bConnectedToHost = false;
    bool m_bSendToMode = false;
    bool m_bExporting = false;
    bool m_bSkipNextModify = false;
    bool m_bDropPending = false;
    VARIANT_BOOL m_vbOnlySelected = VARIANT_FALSE;
    LONG m_nTaskBeingUpdated = -1;
    int m_nBusy = 0;
    bool m_bEventsSuspended = false;
    std::vector<mmobj::Relationship> m_relationships;
    int m_nPendingDrops = 0;
    HRESULT m_importResult = S_OK; // of the import a map event started
    HRESULT m_hrGone = S_OK;       // why the last MindManager was dropped, until another is taken
};
