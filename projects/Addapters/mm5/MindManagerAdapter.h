// The MindManager 5 document adapter: it opens, saves and exports ".mmap" maps through a MindManager 5
// it starts as a local server, and, when MindManager 5 connects the program (IHostAppSupport), keeps
// the program's topic tree and MindManager's open maps in step both ways, or imports the selected
// topics once (send-to). Each root topic of the program is the central topic of one map, unless the
// program's document is tied to one map (SyncOnlyOneMap, or a map the adapter opened), whose central
// topic's subtopics are then the root topics. MindManager's events arrive on this thread, also while
// the adapter waits in its own calls into MindManager; a busy count and switching the event sources
// off keep the adapter's own changes from coming back.
#pragma once
#include "Addapters/mmcommon/CMmEventSink.h"
#include "Addapters/mmcommon/MmObjects.h"
#include "Addapters/mmcommon/TopicRegistry.h"
#include "common/CDocumentAdapterBase.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "typelib/Brennic.h"
#include "typelib/MindManager.h"

#include <map>
#include <string>
#include <vector>

using CMm5EventSink = CMmEventSink<DMm5Events>;

class MindManagerAdapter final : public bn::com::ObjectRoot<MindManagerAdapter>,
                                 public CDocumentAdapterBase,
                                 public bn::com::IDispatchImpl<IHostAppSupport>
{
    BN_INTERFACE_MAP(MindManagerAdapter, IBNAdapter, IHostAppSupport)

  public:
    MindManagerAdapter();
    void finalRelease();

    // IBNAdapter (names, document types, the host link and undo come from the base)
    HRESULT get_DocIsOpened(VARIANT_BOOL* pvbDocIsOpened) override;
    HRESULT get_IsModified(VARIANT_BOOL* pvbModified) override;
    HRESULT get_FileName(BSTR* pbsFileName) override;
    HRESULT SyncEvents(VARIANT_BOOL vbSyncEvents) override;
    HRESULT SyncTabletTopicNotes(VARIANT_BOOL vbSyncTabletTopicNotes) override;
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

    // IHostAppSupport
    HRESULT SupportsHostApp(BSTR bsHostAppId, VARIANT_BOOL* pvbSupports) override;
    HRESULT ConnectToHostApp(IUnknown* pHostApp, BSTR bsHostAppId, VARIANT_BOOL vbAsSendTo) override;
    HRESULT DisconnectFromHostApp() override;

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
    using Topic = bn::com::CComPtr<IMm5Topic>;
    using Map = bn::com::CComPtr<IMm5Document>;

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
    // Lets go of MindManager after a file command: a hidden one the adapter holds no more ends by itself.
    void ReleaseMindManager();
    bn::com::CComPtr<IMmDocuments> Documents();
    std::vector<Map> OpenMaps();
    bn::com::CComPtr<ITaskTree> TaskTree();
    bool OneMap() const { return m_bFileMode || m_vbSyncOnlyOneMap == VARIANT_TRUE; }
    static HRESULT Fail(HRESULT hr, UINT textId);

    // The topic registry (MindManagerAdapterToMm.cpp)
    HRESULT FindTopic(LONG taskId, Topic& topic, std::u16string* guid = nullptr);
    void Tie(LONG taskId, IMm5Topic* topic, IMm5Document* map = nullptr);
    void Untie(LONG taskId);
    void ClearRegistry();
    HRESULT SetAttributeValue(IMm5Topic* topic, std::u16string_view name, std::u16string_view value);

    // Towards MindManager (MindManagerAdapterToMm.cpp)
    HRESULT UpdateMMTopic(ITask* task, IMm5Topic* topic);
    void RemapSubtopics(ITask* task, IMm5Topic* topic);
    HRESULT UpdateMMTasks(IMmTopics* topics, ITaskList* tasks, bool recordTies);
    HRESULT UpdateMmDocumentData(IMm5Document* map);
    HRESULT UpdateMmDocumentProperties();
    HRESULT PushAllToMindManager(bool recordTies);
    void RefreshMapInPlace();
    void CollectRelationships(IMm5Topic* topic, mmobj::RelationshipKeys& seen);
    void RestoreRelationships();
    HRESULT WriteTaskInto(ITask* task, IMm5Topic* topic);
    void DeleteSubtopics(IMm5Topic* topic);
    // Ties a moved branch again, each subtask to the subtopic at its place.
    void RetieSubtree(ITask* task, IMm5Topic* topic, IMm5Document* map);

    // From MindManager (MindManagerAdapterFromMm.cpp)
    HRESULT ImportMap(IMm5Document* map);
    HRESULT UpdateDocumentData(IMm5Document* map, IMm5Document* excluded);
    HRESULT ImportSelection(IMm5Document* map);
    HRESULT ImportRoot(ITaskList* roots, IMm5Topic* topic, IMm5Document* map);
    HRESULT UpdateTasks(IMm5Topic* parent, ITaskList* tasks, IMm5Document* map);
    HRESULT CheckImportSize(const std::vector<Topic>& tops, int level);
    void ClearPending();
    void CheckTopicCopy(IMm5Topic* topic);
    void OnAddMmTopic(IMm5Topic* topic);
    void OnDeleteMmTopic(IMm5Topic* topic);
    void OnModifyMmTopic(IMm5Topic* topic);
    void CopyTopicToTask(IMm5Topic* topic, ITask* task);
    void SetCurrentDocument(IMm5Document* map) { m_spDocument = map; }

    VARIANT_BOOL m_vbOnlySelected = VARIANT_FALSE;
    std::vector<std::u16string> m_sentTopics;
    VARIANT_BOOL m_vbSyncOnlyOneMap = VARIANT_FALSE;
    VARIANT_BOOL m_vbSyncAllEvents = VARIANT_TRUE;
    bn::com::CComPtr<IMm5Application> m_spApp;
    Map m_spDocument;
    bn::com::CComPtr<IMmEventSource> m_spTopicSource, m_spDocumentSource;
    bn::com::CComPtr<CMm5EventSink> m_spTopicSink, m_spDocumentSink;
    DWORD m_topicCookie = 0, m_documentCookie = 0;
    bool m_bTopicSourceOn = false, m_bDocumentSourceOn = false;
    TopicRegistry<IMm5Document> m_registry;
    // Topics added in MindManager before their parent had a task, by the parent's GUID, in arrival order.
    std::multimap<std::u16string, Topic> m_pendingTopics;
    bool m_bFileMode = false;
    bool m_bCloseRemovesTask = true;
    bool m_bHostConnected = false;
    bool m_bSendToMode = false;
    LONG m_nTaskInFill = -1;
    int m_nBusy = 0;
    bool m_bEventsSuspended = false;
    std::vector<mmobj::Relationship> m_relationships;
    bn::com::CComBSTR m_bsGroupName;
    HRESULT m_importResult = S_OK; // of the import a map event started
};
