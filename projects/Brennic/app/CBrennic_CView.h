// The main view: a 25-pixel title strip with the document's name over the topic tree control, which
// fills the rest. It is the first link of the command route: the tree control gets each command
// first, then the view's own commands and its command objects (topic, file and column commands).
//
// The tree control and the command objects plug in through slots (SetTreeControl,
// SetCommandObjects); an empty slot leaves its commands to the rest of the route, where nothing
// handles them, so they show disabled. Without a tree control the view shows an empty tree area.
// The program's view builds its own topic tree control into the slot (CreateTreeControl).
#pragma once
#include "Brennic/app/IFormattingTarget.h"
#include "Brennic/app/ITopicFontCommands.h"
#include "Brennic/core/CTasksEvents.h"
#include "Brennic/core/Colorref.h"
#include "platform/ui/CommandTarget.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class CApplication;
class CTopicCommands;
class CTreeExtendedCtrl;
class IFileCommands;
class ITreeControl;
class IViewTreeControl;
class TopicEditTargets;
class TopicPropertyDialogs;
class ViewTreeHost;

// The file commands' autosave (timer 3410 of the frame).
class IAutosaveTimer
{
  public:
    virtual void OnAutosaveTimer() = 0;

  protected:
    ~IAutosaveTimer() = default;
};

// The view's command objects; any may be null until it is built.
struct ViewCommandObjects {
    bn::ui::CommandTarget* topicCommands = nullptr;  // CTopicCommands
    bn::ui::CommandTarget* fileCommands = nullptr;   // CFileCommands
    bn::ui::CommandTarget* columnCommands = nullptr; // CColumnCommands
    IFileCommands* files = nullptr;                  // the file commands' open and save prompt
    IAutosaveTimer* autosave = nullptr;
    ITopicFontCommands* fonts = nullptr;
};

class CBrennic_CView : public QWidget, public bn::ui::CommandTarget, public IFormattingTarget
{
  public:
    static constexpr int TitleHeight = 25;
    static constexpr int MinimumWidth = 200, MinimumHeight = 120;

    explicit CBrennic_CView(QWidget* parent = nullptr);
    ~CBrennic_CView() override;

    // The tree control slot: its widget fills the area under the strip; the view hands it the
    // built-in columns and the numbering setting, and routes commands to `commands` first. Null
    // empties the slot. `window` (may be null) is what the frame needs of it.
    void SetTreeControl(QWidget* widget, ITreeControl* control, bn::ui::CommandTarget* commands,
                        IViewTreeControl* window);
    // Builds the program's topic tree control, which calls `host` for the commands and events it
    // sends, plugs it into the slot and makes it the program's one tree control. Needs the settings
    // (g_pParams); the view keeps both until it goes.
    void CreateTreeControl(std::unique_ptr<ViewTreeHost> host);
    // The control CreateTreeControl built, or null.
    CTreeExtendedCtrl* GetTreeExtendedCtrl() const { return m_ownTree.get(); }
    ITreeControl* GetTreeCtrl() const { return m_treeCtrl; }
    IViewTreeControl* GetTreeWindow() const { return m_treeWindow; }
    QWidget* TreeArea() const { return m_treeArea; }

    void SetCommandObjects(const ViewCommandObjects& objects);
    const ViewCommandObjects& CommandObjects() const { return m_objects; }

    // The automation object (not owned); null until the application object wires the window.
    void SetApplication(CApplication* app);
    CApplication* GetApplication() const { return m_pApplication; }
    // The panes that F6 visits after the view (the properties pane, then the notes pane).
    void SetPanes(QWidget* properties, QWidget* notes);

    // The strip's text: the document properties' name, else the document name, one line.
    QString TitleText() const;
    // The strip: the background over `width`, and `text` in white or (unfocused) grey.
    static void PaintTitleStrip(QPainter& painter, int width, const QString& text, bool focused);
    // The view, its tree control or the frame has the keyboard focus.
    bool HasViewFocus() const;

    // F6 (Shift+F6 with `forward` false): the keyboard goes round the tree, the properties pane and
    // the notes pane, skipping hidden panes; Tab and Shift+Tab in the tree do the same.
    void OnNextPane(bool forward = true);
    void OnNumbering();
    // Printing: the options, then the map's preview (32896); the selected topics' preview (32902);
    // the selected topics' notes without their text (381). They need the tree control's map.
    void OnPrintPreview();
    void OnPrintPreviewSelected();
    void OnPrintNoteDrawing();
    bool CanPrint() const;

    // CommandTarget
    bool onCommand(unsigned id) override;
    bool onUpdate(unsigned id, bn::ui::CommandState& state) override;

    // IFormattingTarget
    CTask* GetCurrentTask() override;
    std::vector<CTask*> GetSelectedTasks() override;
    void RefreshTree() override;
    void InvalidateTree() override;
    void NotifyTaskUpdated() override;
    void ApplyToolbarFont(std::u16string_view face, LONG size) override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // Attaches the model's event sink to the tree control's task tree, or detaches it.
    void AttachEventSink(bool attach);
    void LayoutTreeArea();
    void RunPrintPreview(QWidget* parent, bool selectedOnly, bool notes, bool text);

    CApplication* m_pApplication = nullptr;
    CTasksEvents m_events{nullptr}; // the model's event sink, attached while a tree control is in
    ViewCommandObjects m_objects;
    QPointer<QWidget> m_treeArea;   // the tree control's widget, or the empty area
    QWidget* m_emptyArea = nullptr; // shown while no tree control is plugged in
    ITreeControl* m_treeCtrl = nullptr;
    bn::ui::CommandTarget* m_treeCommands = nullptr;
    IViewTreeControl* m_treeWindow = nullptr;
    QPointer<QWidget> m_propertiesPane;
    QPointer<QWidget> m_notesPane;
    QMetaObject::Connection m_focusWatch;
    std::unique_ptr<ViewTreeHost> m_treeHost; // outlives the control that calls it
    std::unique_ptr<CTreeExtendedCtrl> m_ownTree;
    // The topic commands of the own control; they go before it.
    std::unique_ptr<CTopicCommands> m_topicCommands;

    // The topic commands' property dialogs and the edit boxes they serve; the formatting bar's font
    // goes to them too.
    void WireTopicCommands();
    std::unique_ptr<TopicPropertyDialogs> m_propertyDialogs;
    std::unique_ptr<TopicEditTargets> m_editTargets;
};
