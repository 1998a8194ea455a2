// The topic tree control: the main window's picture of the open map, one row per visible topic under
// a row of column headers, with columns across (priority, done, numbering, the tree itself, note,
// link, attachment, and the columns of add-ins).
//
// This class is the control's core: the columns, the rows rebuilt from the task tree, their layout,
// the scroll state, hit-testing, the selection, the mouse, keyboard and editing decisions. It holds no
// widget: it reaches its window through ITreeWindow, text measuring through ITreeMetrics, the panes
// through ModelHook<ITaskInfoDispatcher>, and the view and frame through ITreeHost. TreePainter
// draws it; CTreeExtendedWnd is its window and only passes events on (Create builds one).
//
// Coordinates: rows are laid out in content pixels, y from the top of the first row, x of a row
// relative to the left edge of the tree column. On screen x = content x - m_scrollX (plus the tree
// column's left edge for row positions) and y = content y - m_scrollY, where m_scrollY is the vertical
// scroll position minus the 20-pixel header.
//
// Ownership: the control holds the document's task tree for its whole life, a reference to every
// topic it shows as a row, to the current topic, and to each add-in column's draw handler.
#pragma once
#include "Brennic/app/IViewTreeControl.h"
#include "Brennic/core/CTask.h"
#include "Brennic/core/ITreeControl.h"
#include "Brennic/core/TreeColumn.h"
#include "Brennic/treeview/CaptionSpellMarks.h"
#include "Brennic/treeview/ICaptionInkEditor.h"
#include "Brennic/treeview/ITreeMetrics.h"
#include "Brennic/treeview/TreeKeys.h"
#include "Brennic/treeview/TreePopupMenu.h"
#include "Brennic/treeview/TreeTypes.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/CommandTarget.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CParams;
struct CaptionLayout;
class CTaskList;
class CTaskTree;
class CTreeExtendedWnd;
class ITreeHost;
class ITopicSpeller;
class ITreeWindow;
class LanguageTranslator;
class QMenu;
class QWidget;

class CTreeExtendedCtrl final : public ITreeControl,
                                public IViewTreeControl,
                                public bn::ui::CommandTarget,
                                public TreeColumnSource,
                                public ICaptionInkEvents
{
  public:
    static constexpr LONG HeaderHeight = 20;   // the column header row
    static constexpr LONG Indent = 20;         // per level of depth, and from a row's left to its caption
    static constexpr LONG EdgeGrip = 3;        // how near a column edge a press starts a resize
    static constexpr LONG MinColumnWidth = 10; // a column edge cannot be dragged closer to its left
    static constexpr LONG ScrollLine = 5;
    static constexpr LONG ScrollSlack = 70;  // the vertical range ends this far below the last row
    static constexpr LONG DragThreshold = 5; // a drag-move starts past this many pixels
    static constexpr LONG DragAutoScroll = 20;
    static constexpr UINT FirstColumnCommand = 4000;
    static constexpr UINT LastColumnCommand = 4049;
    // The built-in columns, in the order the view adds them.
    enum BuiltInColumn : LONG {
        ColumnPriority = 0,
        ColumnDone = 1,
        ColumnNumbering = 2,
        ColumnTopics = 3,
        ColumnNote = 4,
        ColumnLink = 5,
        ColumnAttachment = 6,
    };
    // What the last left-button press hit.
    enum ClickKind { ClickRow = 0, ClickExpand = 1, ClickHeader = 2, ClickNothing = 3 };
    enum MouseMode { MouseNone = 0, MouseResize = 1, MouseDragArmed = 2 };

    // `params` and `translator` (may be null: keys stand for themselves) outlive the control.
    // Without `metrics` the control measures with the fonts of the screen.
    CTreeExtendedCtrl(CParams& params, const LanguageTranslator* translator,
                      std::unique_ptr<ITreeMetrics> metrics = nullptr);
    ~CTreeExtendedCtrl();
    CTreeExtendedCtrl(const CTreeExtendedCtrl&) = delete;
    CTreeExtendedCtrl& operator=(const CTreeExtendedCtrl&) = delete;

    // The window. Create builds the widget (object name "BrennicTree") as a child of `parent` and
    // returns it; the control deletes it when it goes. AttachWindow connects another implementation
    // (tests); null detaches.
    QWidget* Create(QWidget* parent);
    QWidget* Window() const;
    void AttachWindow(ITreeWindow* window);
    ITreeWindow* TreeWindow() const { return m_pWindow; }
    // The view's commands and the frame; null: none (the default does nothing).
    void SetTreeHost(ITreeHost* host);
    ITreeMetrics& Metrics() const { return *m_metrics; }
    CParams& Params() const { return m_params; }

    // ITreeControl
    CTaskTree* GetTaskTree() override { return m_pTaskTree; }
    void RefreshCurrentTaskPanes() override;
    void AddTreeColumn(std::u16string_view caption, LONG width, bool isTree, COLORREF colour,
                       IBNDrawColumnHandler* handler, DWORD* cookie) override;
    void RemoveTreeColumn(DWORD cookie) override;
    void ShowTask(LONG taskID) override;
    void SetRedrawDisabled(bool disabled) override { m_bRedrawDisabled = disabled; }
    void RefreshTree() override;
    void SetMMAttachmentMode(bool on) override { m_bMMAttachmentMode = on; }
    void SetMMAttachmentEvents(IMMAttachmentEvents* events) override;
    CTask* GetCurrentTask() override { return m_pCurrentTask; }
    void ClearCurrentTask() override { m_pCurrentTask = nullptr; }
    bool IsRedrawDisabled() override { return m_bRedrawDisabled; }
    void SelectTask(CTask* task, bool flag) override;
    void PositionEditors() override;
    void MeasureTabletCaption(CTask* task) override;
    void ReloadTabletCaption(CTask* task) override;
    void Invalidate() override;
    void CommitEdits() override;

    // CommandTarget: the column menu's commands 4000 to 4049, and the spelling menu's (suggestions
    // 6554 to 6584, replace all 6700 to 6730, add to dictionary 32949, ignore all 32950).
    bool onCommand(unsigned id) override;
    bool onUpdate(unsigned id, bn::ui::CommandState& state) override;

    // TreeColumnSource
    const std::vector<TreeColumn>& TreeColumns() const override { return m_columns; }

    // IViewTreeControl: what the main frame asks of the control.
    // Shows or hides the numbering column, keeps the choice in the settings and rebuilds the rows.
    void ShowNumbering(bool show) override;
    // False for an index outside the columns.
    bool IsColumnVisible(int index) override;
    // Takes `menu` (the frame's, not owned) as a column menu: fills it now and whenever the columns
    // change, and carries out its commands.
    void BuildColumnsMenu(QMenu* menu) override;
    void SaveCurrentTask() override;
    // The topics of the selected rows in the order of selection, each once.
    std::vector<CTask*> GetSelectedTasks() override;
    void DrawNotesPictures() override;

    // Columns.
    void ShowColumn(LONG index, bool show);
    void RecalcColumnPositions(size_t first);
    LONG TreeColumnIndex() const { return m_treeColumn; }
    // The column menu the header row shows; null without a window.
    QMenu* ColumnsMenu() const;
    // Fills every column menu again from ColumnMenuItems.
    void BuildColumnsMenu();
    void ShowColumnsMenu(TreePoint screen);
    // Its items: command 4000 + index and caption, for every column but the tree column.
    struct ColumnMenuItem {
        UINT command;
        std::u16string caption;
    };
    std::vector<ColumnMenuItem> ColumnMenuItems() const;
    // The index of the saved column with this caption in the settings, or -1.
    LONG FindSavedColumn(std::u16string_view caption) const;
    // Gives the column the saved width and visibility of a saved column with its caption.
    void ApplySavedColumn(std::u16string_view caption, size_t index);

    // Rows and selection.
    void DeleteContents();
    void SelectRow(size_t index, bool flag);
    CTask* GetSelectedTask(LONG i) const;
    const std::vector<LONG>& SelectedRows() const { return m_selectedRows; }
    const std::vector<bn::com::CComPtr<CTask>>& Rows() const { return m_rows; }
    // The row that shows `task`, or -1.
    LONG RowOf(const CTask* task) const;
    CTask* SetCurrentTaskAtY(LONG y);
    void ExpandAll();
    void ExpandSubtree(CTaskList* list);
    void SelectAll();
    // Unselects every row; the current topic stays.
    void ClearSelection();
    // While a command holds the rows back (RedrawPause), they no longer show the tree: a topic it
    // asks to select meanwhile is kept, and selected when the deferral ends (once the caller has
    // rebuilt the rows), if it is still in the tree. The last such request wins.
    void DeferSelection();
    void EndDeferredSelection();
    bool HasCurrentTask() const { return m_pCurrentTask != nullptr; }
    bool AnySelectedDone() const;
    bool AllSelectedDoneUnlocked() const;
    CTask* GetDropTask() const { return m_pDropTask; }
    bool MMAttachmentMode() const { return m_bMMAttachmentMode; }
    IMMAttachmentEvents* MMAttachmentEvents() const { return m_pMMAttachmentEvents; }
    // Each of red, green and blue mixed towards white: c + (255 - c) * (255 - alpha) / 255.
    static COLORREF ApplyTransparency(COLORREF colour, LONG alpha);
    LONG TotalHeight() const { return m_totalHeight; }

    // Layout and scrolling.
    LONG ScrollX() const { return m_scrollX; }
    LONG ScrollY() const { return m_scrollY; }
    LONG VScrollMax() const { return m_vMax; }
    LONG HScrollMax() const { return m_hMax; }
    void UpdateVScrollBar();
    void UpdateHScrollBar();
    void OnVScroll(ScrollCode code, LONG thumb);
    void OnHScroll(ScrollCode code, LONG thumb);
    void OnSize();
    void EnsureCurrentVisible();
    void OnMouseWheel(LONG delta);
    bool ToggleExpandAt(TreePoint point);
    bool DeselectHiddenDescendants(CTask* task);

    // Mouse.
    void OnLButtonDown(UINT flags, TreePoint point);
    void OnLButtonDblClk(UINT flags, TreePoint point);
    void OnMouseMove(UINT flags, TreePoint point);
    void OnLButtonUp(UINT flags, TreePoint point);
    void OnRButtonDown(UINT flags, TreePoint point);
    // The menu key or Shift+F10: the current topic's menu at its caption, or the spelling menu of
    // the caption's first misspelt word.
    void OnContextMenuKey();
    bool HitColumnEdge(TreePoint point);
    bool SelectAt(UINT flags, TreePoint point);
    void ToggleNotesPane(LONG xc);
    bool CurrentTaskHasNote() const;
    static bool IsNotAncestor(CTask* a, CTask* b);
    void ApplyLevelStyleAfterMove(CTask* task);
    bool IsOverColumnEdge() const { return m_bOverColumnEdge; }
    bool IsDragging() const { return m_bDragging; }
    ClickKind LastClickKind() const { return m_clickKind; }
    MouseMode GetMouseMode() const { return m_mouseMode; }

    // Keyboard and caption editing.
    void OnKeyDown(UINT key);
    void OnChar(std::u16string_view text);
    // Tab (forward) or Shift+Tab in the tree: on to the next pane or back to the one before.
    void OnTabKey(bool forward);
    void BeginEditCaption();
    // Opens the text edit box on the current topic, whatever the tablet mode says.
    void BeginEditText();
    // Whether the caption edit box holds what was typed: not the start of a long caption it opened with.
    bool CaptionTyped();
    void EndEditCaption();
    // A key pressed in the caption edit box; true when the box must not see it.
    bool OnCaptionEditKey(UINT key);
    // The caption edit box or the ink pad lost the focus to another window.
    void OnEditorFocusLost();
    bool IsEditorOpen() override;
    void SetCaptionKind(VARIANT_BOOL isTablet);
    void ApplyTabletModeToCurrent();
    void SelectPageUp();
    void SelectPageDown();
    void SelectPreviousSibling();
    void SelectNextSibling();

    // Pane edits, focus, helpers.
    void OnKillFocus();
    void OnActivate();
    void PaintNow();
    void RenderTaskInk(CTask* task);
    // The picture of the note's ink and drawing, through the ink pad.
    void RenderNoteInk(CTask* task);

    // Popup menus and the spelling of captions.
    // The engine captions are checked with (not owned); null: the program's spelling engine.
    void SetSpeller(ITopicSpeller* speller) { m_pSpeller = speller; }
    // The spelling marks of the topic's caption where its row shows it, made on the first ask after
    // a rebuild of the rows (the painting asks for the rows on screen); none while spell checking is
    // off, and none for an ink caption.
    const std::vector<SpellMark>& SpellMarks(CTask* task);
    // The marks as the painting shows them: the same, but none while the dictionary is still being
    // read, and the window is repainted with them once it is in.
    const std::vector<SpellMark>& PaintedSpellMarks(CTask* task);
    // A mark of the current topic under the client point: remembers its word and answers true.
    bool HitTestMisspelling(LONG x, LONG y);
    // The menus a right click shows: the spelling menu for the remembered word (asks the engine for
    // suggestions and remembers them), and the topic menu of the current topic.
    TreePopupMenu BuildSpellingPopup();
    TreePopupMenu BuildTopicPopup();
    // The spelling menu's commands, on the remembered word.
    void OnSpellSuggestion(size_t i);
    void OnSpellReplaceAll(size_t i);
    void ReplaceMisspelledInRows(const std::u16string& replacement);
    // True when the caption held the word and was changed.
    bool ReplaceMisspelledInTask(CTask* task, const std::u16string& replacement);
    void OnAddToDictionary();
    void OnIgnoreAllWords();
    const std::u16string& MisspelledWord() const { return m_misspelledWord; }
    LONG MisspelledStart() const { return m_misspelledStart; }
    const std::vector<std::u16string>& Suggestions() const { return m_suggestions; }
    // Find and hyperlinks.
    // Where a search looks and how it compares.
    struct FindOptions {
        bool matchCase = false;
        bool wholeWord = false;
        bool captions = true;
        bool resources = true;
        bool categories = true;
        bool notes = true;
    };
    // Searches the map from the top for `text` and makes the first matching topic current, its
    // ancestors expanded; says so when nothing matches. The text and options are kept for FindNext
    // and the next find dialog; an empty text only keeps them.
    void Find(std::u16string_view text, const FindOptions& options);
    // Goes on from the current topic with the kept text; at the end of the map says so and goes
    // back to the first row.
    void FindNext();
    const std::u16string& FindText() const { return m_findText; }
    const FindOptions& GetFindOptions() const { return m_findOptions; }
    bool Found() const { return m_bFound; }
    // The kept options' comparison of a text with a pattern.
    bool MatchText(std::u16string_view text, std::u16string_view pattern) const;
    // Whether the topic matches in one of the kept places (captions, resources, categories, notes,
    // in this order); a match in resources or categories is selected in the properties pane, a
    // search in the notes shows the topic in the panes.
    bool MatchTask(CTask* task, std::u16string_view pattern);
    // Opens the current topic's hyperlink (see OpenTaskHyperlink).
    void OpenHyperlink();
    // Opens a topic's hyperlink target, with its arguments as a list: an address at once, a
    // document after the user agreed; programs and scripts never. Messages are owned by `parent`.
    static void OpenTaskHyperlink(QWidget* parent, CTask* task);
    // Attachments of the current topic.
    // Attaches the file at `path`: while synchronised with a host application only its adapter is
    // told (nothing without its sink); otherwise the file is loaded into a new attachment, which a
    // failed load takes away again with a message saying why. S_OK when attached, S_FALSE when there
    // was nothing to attach to, else the failure.
    HRESULT AttachFile(std::u16string_view path);
    // The host's attachment sink with a reference of the caller's own, or null.
    bn::com::CComPtr<IMMAttachmentEvents> GetMMAttachmentEvents() const { return m_pMMAttachmentEvents; }
    // Ink captions. The ink pad reports its changes here while it is open: the ink goes into the
    // topic at once, and the first change of each editing session records the one undo step of it.
    void OnInkChanged() override;
    // The pad's ink was recognised and accepted: the caption becomes that text and the pad closes.
    void OnTextRecognized() override;
    // Esc or Enter in the pad ends the editing as a click elsewhere would.
    void OnInkEditEnd() override;
    // Typing into a pad that holds no ink yet makes the caption text, starting with what was typed.
    bool OnInkTyped(std::u16string_view text) override;
    // A topic whose ink caption was left without ink (the pad closed with nothing written, or
    // everything erased) shows text again: its own, or else what a new topic of its level is
    // called. No topic is left without a caption.
    void GiveEmptyCaptionText(CTask* task);
    // Recognises the current topic's ink caption and, unless the user cancels, makes it text.
    void ConvertInkToText();
    // The same for every ink caption of the map, parents before children; a cancel ends it.
    void RecognizeAllInk();
    // Appends the topics of `list` and their subtopics, depth first, parents before children.
    static void CollectTasks(std::vector<bn::com::CComPtr<CTask>>& tasks, CTaskList* list);

  private:
    // Find: the topics of `list` and below, parents before their children.
    CTask* FindInList(CTaskList* list, std::u16string_view pattern);
    CTask* FindAfter(const std::vector<CTask*>& tasks, CTask* start);
    void CollectFindTasks(std::vector<CTask*>& tasks, CTaskList* list);
    void ExpandAncestors(CTask* task);
    // Shows the match: its ancestors expanded, the rows rebuilt, the match current and selected in
    // the panes.
    void ShowFound(CTask* task);
    void CommitEditBeforeFind();
    void SayFindEnded(std::u16string_view key, bool translateCaption);

    ITreeHost& Host() const;
    // A text key's translation; the key itself without a translator.
    std::u16string Tr(std::u16string_view key) const;
    bool KeyDown(UINT key) const;
    // Rows.
    void AddListRows(CTaskList* list, LONG depth, const std::u16string& prefix);
    void AddTaskRow(CTask* task, LONG depth, std::u16string prefix, LONG index);
    void ApplyLevelStyle(CTask* task, LONG depth);
    void MeasureCaption(CTask* task);
    void LayOutButton(CTask* task);
    void SetCurrent(CTask* task);
    // The first row whose top is at most and whose bottom is at least the content y; -1 for none.
    LONG RowAtContentY(LONG y) const;
    // Scrolling.
    void SetVPosition(LONG position, bool repaintBar);
    void SetHPosition(LONG position);
    LONG TreeLeft() const;
    LONG TreeRight() const;
    // Mouse.
    void DragMove(TreePoint point);
    void Drop(TreePoint point);
    bool ColumnEdgeNear(LONG xc, bool visibleOnly, size_t* index) const;
    // Editing.
    tagRECT InkPadRect(LONG topExtra, LONG bottomExtra);
    void PlaceTextEditor();
    // Ink captions.
    ICaptionInkEditor* CaptionInk() const;
    void RenderCaptionInk(CTask* task);
    // Stores the pad's ink in the topic when it differs from the stored one, recording the
    // session's undo step first; false when nothing changed.
    bool StoreCaptionInk(CTask* task, const std::u16string& tabletData);
    // Makes an ink topic a text topic with `text` as its caption (its undo step recorded first).
    void MakeTextCaption(CTask* task, const std::u16string& text);

    CParams& m_params;
    const LanguageTranslator* m_pTranslator;
    std::unique_ptr<ITreeMetrics> m_metrics;
    ITreeWindow* m_pWindow = nullptr;
    CTreeExtendedWnd* m_pWnd = nullptr; // the widget Create built, while it exists
    ITreeHost* m_pHost = nullptr;
    bn::com::CComPtr<IMMAttachmentEvents> m_pMMAttachmentEvents;

    TreePoint m_ptMouseDown;
    TreePoint m_ptColumnDrag;
    bool m_bOverColumnEdge = false;
    bool m_bTypingStartsEdit = false;
    bool m_bRedrawDisabled = false;
    bool m_bMMAttachmentMode = false;
    bn::com::CComPtr<CTaskTree> m_pTaskTree;
    bn::com::CComPtr<CTask> m_pCurrentTask;
    CTask* m_pDropTask = nullptr;
    bool m_bSelectionDeferred = false;
    bn::com::CComPtr<CTask> m_pDeferredSelection;
    bool m_bDeferredSelectionFlag = false;
    std::vector<TreeColumn> m_columns;
    std::vector<bn::com::CComPtr<CTask>> m_rows;
    std::vector<LONG> m_selectedRows; // in the order of selection; an index may occur twice
    LONG m_vMax = 0;                  // the vertical scroll record: range 0..m_vMax, position m_vPos
    LONG m_vPos = 0;
    LONG m_hMax = 0;
    LONG m_hPos = 0;
    MouseMode m_mouseMode = MouseNone;
    ClickKind m_clickKind = ClickNothing;
    size_t m_resizeColumn = 0;
    LONG m_totalHeight = 0;
    LONG m_scrollX = 0;
    LONG m_scrollY = -HeaderHeight;
    LONG m_treeColumn = 0;
    bool m_bDragging = false;
    // A rebuild asked for while one runs (a topic's new level colours reach the sink) runs after it.
    bool m_bRebuilding = false;
    bool m_bRebuildAgain = false;

    // Popup menus and the spelling of captions.
    ITopicSpeller& Speller();
    void OpenDictionary();
    // The words of the caption the engine rejects, where its wrapping shows them.
    std::vector<SpellMark> CheckCaptionSpelling(const CaptionSpellMarks::Caption& caption);
    bool OnSpellingCommand(unsigned id);
    bool OnUpdateSpellingCommand(unsigned id, bn::ui::CommandState& state);
    ITopicSpeller* m_pSpeller = nullptr;
    CaptionSpellMarks m_captionMarks; // dropped at every rebuild of the rows
    std::u16string m_marksDictionary; // the dictionary last opened for them
    // Set while a paint waits for the dictionary to repaint with the marks; the wait ends with it.
    std::shared_ptr<bool> m_dictionaryAwaited;
    // The word of the last right click on a mark: lower-cased once the spelling menu was built, and
    // as it stands in the caption, with its place there.
    std::u16string m_misspelledWord;
    std::u16string m_misspelledOriginal;
    bool m_bCapitalizeSuggestion = false;
    LONG m_misspelledStart = 0;
    LONG m_misspelledLength = 0;
    std::vector<std::u16string> m_suggestions;
    // Find.
    std::u16string m_findText;
    FindOptions m_findOptions;
    bool m_bFound = false;
    // The open ink pad's session has recorded its undo step.
    bool m_bInkUndoRecorded = false;
    std::u16string m_editedCut; // what the caption edit box opened with, for a caption too long for it
};
