// The document adapter both MindManager adapters are built from, over a version's `Traits` (its
// interfaces, ids, texts and what its topics carry) and `Traits::Hooks` (what truly differs: how an
// event names its topic, how a changed task is written into its topic, where the ties are kept).
//
// It opens, saves and exports ".mmap" maps through a MindManager it starts as a local server, and,
// when MindManager connects the program (IHostAppSupport), keeps the program's topic tree and
// MindManager's open maps in step both ways, or imports the selected topics once (send-to). Each
// root topic of the program is the central topic of one map, unless the program's document is tied
// to one map (SyncOnlyOneMap, or a map the adapter opened), whose central topic's subtopics are then
// the root topics. MindManager's events arrive on this thread, also while the adapter waits in its
// own calls into MindManager; a busy count and switching the event sources off keep the adapter's
// own changes from coming back.
//
// A version's component derives its final class from this one (with ObjectRoot and its interface
// map), and one of its files includes the definitions (CMmSyncAdapterLink.h, ...ToMm.h, ...FromMm.h,
// ...Files.h, ...Kept.h, ...KeptMap.h) and instantiates the template once.
#pragma once
#include "Addapters/mmcommon/BNTaskPropertiesT.h"
#include "Addapters/mmcommon/CMmEventSink.h"
#include "Addapters/mmcommon/FreshTopicXml.h"
#include "Addapters/mmcommon/KeptBranches.h"
#include "Addapters/mmcommon/MapLeftOut.h"
#include "Addapters/mmcommon/MmObjects.h"
#include "Addapters/mmcommon/MmReferences.h"
#include "Addapters/mmcommon/MmTopicCallsWalk.h"
#include "Addapters/mmcommon/MmTopicXmlWalk.h"
#include "Addapters/mmcommon/SyncedValues.h"
#include "Addapters/mmcommon/TempAttachmentCopies.h"
#include "common/CAdapterDocTypes.h"
#include "common/IFileLeavesOut.h"
#include "common/IKeptSourceContent.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/DispatchImpl.h"
#include "typelib/Brennic.h"
#include "typelib/MindManager.h"

#include <QObject>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

template <class Traits>
class CMmSyncAdapter : public bn::com::IDispatchImpl<IBNAdapter>,
                       public bn::com::IDispatchImpl<IHostAppSupport>,
                       public IKeptSourceContent,
                       public IFileLeavesOut
{
  public:
    using Application = typename Traits::Application;
    using Document = typename Traits::Document;
    using Topic = typename Traits::Topic;
    using Hooks = typename Traits::Hooks;
    using Record = BNTaskPropertiesT<Traits>;
    using References = MmReferences<Traits>;
    using TopicPtr = bn::com::CComPtr<Topic>;
    using MapPtr = bn::com::CComPtr<Document>;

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

    // IKeptSourceContent: what the maps the program's document came from hold beyond its topics
    // (CMmSyncAdapterLeftOut.h).
    HRESULT LeftOutOfTopics(BSTR* source, BSTR* what) override;
    // IFileLeavesOut: a map written from the tree holds one central topic, so several root topics
    // lose their place at the top (CMmSyncAdapterLeftOut.h).
    HRESULT LeftOutOfFile(BSTR path, IDocumentData* document, BSTR* what) override;

    // MindManager's events, as the two sinks hand them on.
    void OnTopicEvent(LONG flag, SHORT phase, IDispatch* object, VARIANT* extra);
    void DocumentEvent(LONG flag, SHORT phase, IDispatch* object, VARIANT* extra);
    // The map's summary into the document's properties, its name the central topic's caption: that
    // of `central`, the task the central topic just became, when given (a long caption is not asked
    // of MindManager again).
    HRESULT ImportDocumentProperties(ITask* central = nullptr);

  protected:
    CMmSyncAdapter();
    ~CMmSyncAdapter();
    CMmSyncAdapter(const CMmSyncAdapter&) = delete;
    CMmSyncAdapter& operator=(const CMmSyncAdapter&) = delete;
    // The final class calls it from its finalRelease.
    void ReleaseAll();

    // Raises the busy count and switches MindManager's topic events (and, when asked, its map events)
    // off for its length; both come back as they were.
    class BusyScope
    {
      public:
        explicit BusyScope(CMmSyncAdapter& adapter, bool documentEventsToo = false, bool topicEventsToo = true);
        ~BusyScope();
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

      private:
        CMmSyncAdapter& m_adapter;
        bool m_topicWasOn, m_documentWasOn, m_topics, m_documents;
    };

    // For its length, the program's progress window over the tasks below the central topics (a root
    // task goes into a central topic itself); the window keeps painting meanwhile. A refresh cannot
    // be cancelled (the program shows no Cancel button for it), as the maps would be left half written.
    class RefreshProgress
    {
      public:
        RefreshProgress(CMmSyncAdapter& adapter, ITaskTree* tree, LONG rootCount, bool show)
            : m_data(show ? adapter.m_pDocumentData : nullptr)
        {
            if (!m_data || !tree) return;
            LONG total = 0;
            tree->get_CountTasks(&total);
            m_data->ShowProgress(
                std::max<LONG>(0, total - (adapter.OneMap() ? (rootCount == 1 ? 1 : 0) : rootCount)));
        }
        ~RefreshProgress()
        {
            if (m_data) m_data->HideProgress();
        }
        RefreshProgress(const RefreshProgress&) = delete;
        RefreshProgress& operator=(const RefreshProgress&) = delete;

      private:
        IDocumentData* m_data;
    };

    // ---- host link and MindManager's process (CMmSyncAdapterLink.h)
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
    // Whether the MindManager held (or the last one) has gone away: asks it when one is held.
    bool MindManagerGone();
    // What a call answers when a task's topic cannot be found: the failure of a MindManager that went
    // away (then dropped), else E_FAIL.
    HRESULT TopicMissing();
    // Lets go of MindManager after a file command: a hidden one the adapter holds no more ends by itself.
    void ReleaseMindManager();
    bn::com::CComPtr<IMmDocuments> Documents();
    std::vector<MapPtr> OpenMaps();
    MapPtr AddMap(VARIANT_BOOL visible, HRESULT& hr);
    bn::com::CComPtr<ITaskTree> TaskTree();
    std::vector<bn::com::CComPtr<ITask>> RootTasks();
    bool OneMap() const { return m_bOpenedByAdapter || m_vbSyncOnlyOneMap == VARIANT_TRUE; }
    // Sets the error information (the adapter's source, `textId`'s text and `detail`) and gives `hr`.
    static HRESULT Fail(HRESULT hr, UINT textId, std::u16string_view detail = {});
    References& Refs() { return m_hooks.References(); }

    // ---- towards MindManager (CMmSyncAdapterToMm.h)
    // The whole task into the topic, and the topic tied to it.
    void WriteTask(Topic* topic, ITask* task);
    void ForgetTaskReferences(ITask* task);
    // Puts a topic at the place its task has among its siblings.
    HRESULT PlaceTopic(Topic* topic, Topic* parent, ITask* task);
    void MoveTopicToNewMap(Topic* topic, ITask* task);
    HRESULT UpdateMMTasks();
    // How many topics an export writes below the central topic: the steps of its progress.
    LONG ExportedTaskCount();
    HRESULT ExportTaskList(IMmTopics* topics, ITaskList* tasks, bool noProgress);
    // Adds a topic for `task` to `parent`'s subtopics (or to `topics` without a parent) and writes the
    // task into it whole; fails, saying so, when MindManager adds none.
    HRESULT AddTaskTopic(IMmTopics* topics, Topic* parent, ITask* task, MapPtr& map, TopicPtr& topic);
    // The custom attributes of the group a whole write of `r` sets, in its order ("GuidCopy" aside).
    AttributePairs WrittenAttributes(const Record& r, bool syncFont);
    // What a whole write gives a topic just added with the task's caption beside the caption, when
    // it fits into one put of the topic's XML text (see FreshTopicXml); none otherwise.
    std::optional<FreshTopicValues> FreshValues(ITask* task);
    // Writes `values` into the topic just added for `task` through its XML text and ties the task to
    // it in `map`; false when the topic's XML does not take them (then written value by value).
    bool WriteFreshTopic(Topic* topic, ITask* task, FreshTopicValues values, MapPtr& map);
    // The document's properties a map's summary takes, as the program holds them.
    struct SummaryValues {
        std::u16string description, author, manager, subject, company, category, keywords;
        bool operator==(const SummaryValues&) const = default;
    };
    std::optional<SummaryValues> ProgramSummary();
    // The program's document properties into the current map's summary; while a kept map is saved
    // over (m_summaryAsKept), only those the user changed since the map was kept: the map's own
    // stay where the program never held them (a document of several maps).
    HRESULT UpdateMmDocumentData();
    // The whole tree into MindManager again, a progress step a task below the central topics. A
    // refresh (`refresh`) brings the maps in line in place (RefreshInPlace) and shows the program's
    // progress window itself; otherwise (a Save As of sent topics, into a new map) the tree is written
    // whole and the caller's progress window is stepped.
    HRESULT PushAllToMindManager(bool refresh);
    void RefreshMapInPlace();

    // ---- towards MindManager in place (CMmSyncAdapterInPlace.h)
    // A topic whose subtree is brought in line with tasks: `top` itself takes `topTask` (none: it
    // keeps its own values), and its subtopics become `tasks`, each the topic the task is tied to
    // where this subtree holds it, else a new one.
    struct InPlaceTop {
        TopicPtr top;
        bn::com::CComPtr<ITask> topTask;
        bn::com::CComPtr<ITaskList> tasks;
    };
    // How a topic that stays stands to its task: it holds all of it, or all but its caption and (in
    // `group`) the values of the adapter's group it lacks, or less.
    enum class Holding { Everything, CaptionAndGroup, Less };
    // Brings each top's subtree in line with its tasks: topics that stay are moved and written only
    // where they differ, new tasks get new topics, topics no task is tied to any more are deleted,
    // and the links of topics that had to be made again are made again. A progress step a task below
    // a top. A top whose XML text cannot be read is rebuilt.
    HRESULT RefreshInPlace(const std::vector<InPlaceTop>& tops);
    Holding HoldsTask(MmTopicXmlWalk<Traits>& walk, int node, ITask* task, AttributePairs& group);
    void DeleteSubtopics(Topic* topic);
    HRESULT SaveTreeToNewMap(BSTR bsFileName);
    // FileSaveAs, with m_bSavingFile set.
    HRESULT SaveFileAs(BSTR bsFileName);
    // A map whose root task the program's document holds is kept as the adapter knew it to be that
    // map (a private copy of its file), with the GUIDs the tasks below the root were tied to: a
    // ".mmap" opened here as it was read; in step each map as it came over with a file it was not
    // changed since, and again after each save of it. While the program's document still holds the
    // root, a save out of step (a map opened here, or MindManager gone) opens the copy and brings it
    // in line in place (as a refresh in step does), so that what MindManager holds and the program
    // does not (links, pictures, floating topics, collapsed marks, positions, styles, notes as they
    // were) stays; after a save the saved map is the base. Never the file at MindManager's path once
    // MindManager is gone: it may be older, or another map.
    struct KeptMap {
        bn::com::CComPtr<ITask> root;
        std::filesystem::path copy; // empty when none could be taken
        UINT why = 0;               // with no copy: the text that says why, and what a save loses
        std::vector<std::pair<LONG, std::u16string>> ties;
        size_t values = 0; // BranchValues of the root as the map was read or last saved
        std::u16string name; // the file's name; empty: the root's caption names the map
        // What the copy holds beyond the topics, counted when first asked (none: not counted yet).
        std::optional<std::optional<MapLeftOut>> leftOut;
        // The program's document properties as the map was read or last saved.
        std::optional<SummaryValues> summary;
        // With no copy: the file names of the map's attachments, noted while MindManager answered
        // (the tree holds none of their bytes), for what a save from the tree says it lost.
        std::vector<std::u16string> attachments;
    };
    // Keeps `root`'s map from `file` (none: no copy, for the reason `why`), with the ties of the
    // tasks below `root`, in place of what was kept for it before.
    void KeepMap(ITask* root, const std::filesystem::path& file, UINT why);
    // Lets go of what is kept for `root` and for roots no longer in the tree, their copies removed.
    void DropKeptMaps(ITask* root = nullptr);
    std::vector<std::pair<LONG, std::u16string>> SubtreeTies(ITask* top);
    void KeepOpenedMap(const std::filesystem::path& file);
    using MapFiles = std::vector<std::pair<MapPtr, std::filesystem::path>>;
    // In step, the files of `maps` that hold them as MindManager does (saved, and not changed since):
    // asked before an import, which changes no file but may mark a map changed (the ties it writes).
    MapFiles WholeMapFiles(const std::vector<MapPtr>& maps);
    // In step, each map whose central topic is a root task: from its file in `files`, else with no
    // copy. `only`: the maps of `files` alone (saved just now), what is kept for others stays.
    void KeepMindManagerMaps(const MapFiles& files, bool only = false);
    // The program's document stops being MindManager's maps: the roots it holds that were maps
    // there and are kept with no copy yet are kept as maps that could not be kept.
    void KeepLeftMaps();
    void ForgetOpenedMap();
    // What the branch below `top` holds (values, files, shape), as one number.
    size_t BranchValues(ITask* top);
    // None when the document holds no root of a kept map: the caller writes the tree into a new map
    // and says nothing. A map kept with no copy, or several, are written into a new map, and the
    // answer is S_FALSE with the error information saying what that map could not keep (once).
    std::optional<HRESULT> SaveOverOpenedMap(BSTR bsFileName);
    // ---- what the maps hold beyond the tree (CMmSyncAdapterLeftOut.h)
    // In step, what `map` holds as MindManager has it now: counted from its central topic's text,
    // and the links of the topics of `roots`; nothing when MindManager does not give the text, one
    // uncounted map when the count cannot read it.
    std::optional<MapLeftOut> LiveMapLeftOut(Document* map, const std::vector<bn::com::CComPtr<ITask>>& roots);
    // The links of every open map's topics below the central topics, each once, into m_relationships.
    void CollectAllRelationships();
    // The links that end at a topic of the task's subtree.
    std::vector<mmobj::Relationship> RelationshipsOfSubtree(ITask* task);
    // The links of `topic`, with the tasks of their ends in `map`, the topic's map.
    void CollectRelationships(Topic* topic, Document* map, mmobj::RelationshipKeys& seen,
                              std::vector<mmobj::Relationship>& out);
    void AddRelationship(const mmobj::Link& link, Document* map, mmobj::RelationshipKeys& seen,
                         std::vector<mmobj::Relationship>& out);
    // Makes the links again that are not there (any more) and whose ends are both there; with
    // `untied`, also one whose other end is tied to no task (a floating topic) but named by its element.
    void RecreateRelationships(std::vector<mmobj::Relationship>& links, bool untied = false);

    // ---- branches deleted while in step, kept to come back whole (CMmSyncAdapterKept.h)
    // Keeps what MindManager holds for `task`'s branch, whose topic `topic` is about to go; `whole`:
    // the branch is a whole map, closing, and this is its copy (it is kept even when the adapter made
    // all its topics).
    void KeepBranch(ITask* task, Topic* topic, std::optional<KeptMapFile> whole = std::nullopt);
    // The links that end at a floating topic of the branch of `top` (its text `xml`, its topics read
    // into `records`) from topics outside it, added to `links`.
    void AddLinksToFloatingTopics(Topic* top, std::u16string_view xml, const std::vector<MmTopicRecord>& records,
                                  std::vector<mmobj::Relationship>& links);
    // Whether the branch of `top` (its topics read into `records`) holds only what the adapter wrote.
    bool OnlyMadeHere(ITask* top, const std::vector<MmTopicRecord>& records);
    // A kept topic that the new task `task` (below the task `parentId`, 0 at the top level) brings
    // back: an undo brings a branch back whole at its place under new ids, a paste after a cut its
    // top under the same id and then each subtopic. `whole`: the task holds what the topic's task
    // held (a subtopic of a returning branch that does not is written as the program has it).
    struct KeptArrival {
        unsigned long branch = 0; // its serial
        size_t topic = 0;
        bool whole = true;
    };
    std::optional<KeptArrival> FindKeptArrival(ITask* task, LONG parentId);
    // Whether the subtree of `top` holds what the branch's tasks held, topic by topic; when it does,
    // each kept topic awaits the task at its place.
    bool SubtreeMatches(ITask* top, KeptBranch& branch);
    size_t TaskValues(ITask* task);
    // `topic`, just added for `task`, becomes the kept topic again; false when it takes nothing of it.
    bool PutKeptTopic(const KeptTopic& kept, Topic* topic, ITask* task);
    // The kept topic came back for `task` in `topic` (none: written as the program has it): tied,
    // and its branch let go of once every topic came back, its links made again.
    void KeptTopicBack(const KeptArrival& arrival, ITask* task, Topic* topic);
    // A large branch coming back shows the program's progress, a step a topic, until it is back or
    // the program does anything else.
    static constexpr size_t kKeptProgressFloor = 500;
    // The links of `map`'s topics to topics made again (their GUIDs then and now) name the new ones,
    // in MindManager and in the program.
    void RetargetTopicLinks(Document* map, const std::vector<std::pair<std::u16string, std::u16string>>& moved);
    void StartKeptProgress(const KeptArrival& arrival);
    void EndKeptProgress();

    // ---- maps closed with their central topic's task, kept to come back whole (CMmSyncAdapterKeptMap.h)
    // Keeps `map`, about to close with `task`, the task of its central topic `central`: a copy of
    // the map as MindManager holds it, beside what is kept of its topics as of a deleted branch.
    void KeepClosingMap(ITask* task, Topic* central, Document* map);
    // The map kept for the branch of `arrival`, whose top `task` comes back at the top level, opened
    // again and the branch's tasks tied to its topics; false when it cannot be (the caller then
    // writes the branch into a new map).
    bool ReopenKeptMap(const KeptArrival& arrival, ITask* task);
    // The topic of a map opened again that `arrival` awaits for `task`: tied, and written where the
    // task holds other values; false when `arrival` is of no such map.
    bool KeptMapTopicBack(const KeptArrival& arrival, ITask* task);
    // The maps with changes in no file that were let go of since the last call (saved beside their
    // files): a call that succeeded (`hr`) answers S_FALSE instead, with the error information saying
    // where each went. A failed call leaves them to the next.
    HRESULT ReportSavedMaps(HRESULT hr);

    // ---- from MindManager (CMmSyncAdapterFromMm.h)
    HRESULT ImportMap(Document* map);
    HRESULT ImportAllMaps();
    HRESULT ImportSelection(Document* map);
    HRESULT ImportRoot(Topic* topic, bool noProgress, bn::com::CComPtr<ITask>* added = nullptr);
    // The imports read a subtree through a walk (MmTopicXmlWalk.h, MmTopicCallsWalk.h): from its XML
    // text in one call, or topic by topic where MindManager does not give the text.
    using XmlWalk = MmTopicXmlWalk<Traits>;
    using CallsWalk = MmTopicCallsWalk<Traits>;
    using Walk = std::variant<XmlWalk, CallsWalk>;
    Walk WalkOf(Topic* top);
    static LONG CountBelowTop(const Walk& walk);
    // The topics an import met, of `map` (its entry added when `add`; none without).
    typename XmlWalk::Met* MetTopicsOf(Document* map, bool add);
    // The walk's top topic as a root task (`added`), with everything below it.
    HRESULT ImportWhole(Walk& walk, bn::com::CComPtr<ITask>* added);
    template <class W>
    HRESULT ImportTopic(W& walk, const typename W::Node& topic, bool noProgress, bn::com::CComPtr<ITask>* added);
    // The subtopics of `parent`, at every level, as tasks of `tasks`.
    template <class W> HRESULT ImportSubtopics(W& walk, const typename W::Node& parent, ITaskList* tasks);
    template <class W> void CheckTopicCopy(W& walk, const typename W::Node& topic);
    // After an import: a MindManager that went away meanwhile leaves a broken import, which is
    // taken out again and reported.
    HRESULT CheckImported(HRESULT hr);
    void CheckTopicCopy(Topic* topic);
    // MindManager's edits of `topic` in `map`.
    void OnAddMmTopic(Topic* topic, Document* map);
    void OnDeleteMmTopic(Topic* topic, Document* map);
    void OnModifyMmTopic(Topic* topic, Document* map);
    void CopyTopicToTask(Topic* topic, ITask* task);
    // Fills `task` from `topic` (CopyTopicToTask) as MindManager's edit of it; what the program
    // changed in the task meanwhile (a pane's edit committed amid the fill) is written into the topic
    // then, so both sides hold the same.
    void FillFromTopic(Topic* topic, ITask* task);
    // `fields` of `values` (MindManager's) into the task, as MindManager's edit: nothing of it is
    // written back, and the task's modify mask stays `mask`.
    void TakeTopicValues(ITask* task, const SyncedValues& values, unsigned fields, UINT mask);
    void SetCurrentDocument(Document* document) { m_spDocument = document; }
    // Whether the topics of the walks fit into a document; sets the error information when not.
    HRESULT CheckImportSize(std::vector<Walk>& walks, int level);
    // The names of attachments an import left out and of the pictures in notes the map lacks, as the
    // error information of S_FALSE.
    HRESULT ReportLeftOut();
    // Keeps the pictures in the notes of a topic just read that the map lacks, by topic and entry.
    void KeepMissingPictures(const Record& record);

    IDocumentData* m_pDocumentData = nullptr; // not counted: the program outlives the connection
    bn::com::CComPtr<ITaskTree> m_spTaskTree;
    bn::com::CComBSTR m_bsGroupName;
    TempAttachmentCopies m_copies;           // copies handed to the program, read at once
    TempAttachmentCopies m_beforeSaveCopies; // copies a save reads; gone at the next save or at the end
    Hooks m_hooks;
    CAdapterDocTypes m_docTypes;
    std::vector<std::u16string> m_sendToGuids;
    std::vector<std::u16string> m_leftOut;
    std::vector<std::u16string> m_missingPictures; // "caption": entry, of the last import
    VARIANT_BOOL m_vbSyncOnlyOneMap = VARIANT_FALSE;
    VARIANT_BOOL m_vbSyncAllEvents = VARIANT_TRUE;
    bn::com::CComPtr<Application> m_spApp;
    MapPtr m_spDocument;
    bn::com::CComPtr<IMmEventSource> m_spTopicSource, m_spDocumentSource;
    bn::com::CComPtr<CMmEventSink<typename Traits::Events>> m_spTopicSink, m_spDocumentSink;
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
    // The program reported a change of the task being filled from MindManager while it was filled.
    bool m_bFillInterrupted = false;
    int m_nBusy = 0;
    bool m_bEventsSuspended = false;
    std::vector<mmobj::Relationship> m_relationships;
    // While a send-to import runs: the links of the topics it brings over, as they come.
    std::vector<mmobj::Link>* m_sentLinks = nullptr;
    int m_nPendingDrops = 0;
    // Topics added in MindManager before their parent had a task, by the parent's GUID, in arrival
    // order, each with its map.
    struct PendingTopic {
        MapPtr map;
        TopicPtr topic;
    };
    std::multimap<std::u16string, PendingTopic> m_pendingTopics;
    // While the tree is written into a new map in step: the ties as they were, whose topics the
    // new topics take the attachments of.
    typename References::Ties* m_tiesBefore = nullptr;
    // The topic objects an import found by their GUIDs (to write the adapter's values into the topics
    // of a map MindManager made), by map: the first refresh towards MindManager after it writes into
    // them without finding each topic again. Let go of at that refresh, at the next import, when a map
    // closes and when the ties go.
    struct MetTopics {
        MapPtr map;
        typename XmlWalk::Met topics;
    };
    std::deque<MetTopics> m_metTopics; // a walk holds its entry's address
    KeptBranches m_kept;
    unsigned long m_keptProgress = 0; // the branch whose return the progress shows
    TempAttachmentCopies m_openedCopy; // the private copies of the kept maps
    std::vector<KeptMap> m_keptMaps;
    // While a map opened here is saved over: topics without the adapter's group stay without it.
    bool m_bKeepUnedited = false;
    const std::optional<SummaryValues>* m_summaryAsKept = nullptr;
    // While a file is saved: a topic written anew is collapsed where its task is.
    bool m_bSavingFile = false;
    HRESULT m_importResult = S_OK; // of the import a map event started
    HRESULT m_hrGone = S_OK;       // why the last MindManager was dropped, until another is taken
    // The deletes of one command of the program arrive within one turn of its event loop, each of
    // its commands one undo step: the next turn starts another group of kept branches. Last, so
    // that a turn still to come goes first when the adapter does.
    void CloseKeptGroupAfterThisTurn();
    bool m_bGroupClosing = false;
    std::unique_ptr<QObject> m_turns;
};
