// panesdemo [--tablet] [--shot FILE.png]: the sample map in the topic tree with the properties pane
// and the notes pane docked at the right, as the main window docks them. Selecting a topic shows it
// in the panes; edits go into the topics. --shot selects the first topic, saves a
// picture of the window and ends.
#include "Brennic/core/CApplication.h"
#include "Brennic/core/CParams.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/core/CTasksEvents.h"
#include "Brennic/core/Globals.h"
#include "Brennic/core/LanguageTranslator.h"
#include "Brennic/notes/CRTFEditControl.h"
#include "Brennic/panes/CTaskInfo.h"
#include "Brennic/panes/CTopicNotes.h"
#include "Brennic/panes/ITaskInfoHost.h"
#include "Brennic/panes/TaskInfoDispatcher.h"
#include "Brennic/treeview/BuiltInTreeColumns.h"
#include "Brennic/treeview/CTreeExtendedCtrl.h"
#include "Brennic/treeview/ITreeHost.h"
#include "Brennic/treeview/TreeGlobals.h"
#include "treedemo/SampleMap.h"

#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QTimer>

#include <cstring>

namespace
{

// The tree control and the automation object as the dispatcher sees them.
class DemoPanesHost final : public ITaskInfoHost, public NullTreeHost
{
  public:
    DemoPanesHost(CTreeExtendedCtrl& tree, CApplication& app) : m_tree(tree), m_app(app) {}
    std::vector<bn::com::CComPtr<CTask>> GetSelectedTasks() override
    {
        std::vector<bn::com::CComPtr<CTask>> tasks;
        for (LONG i = 0; i < LONG(m_tree.SelectedRows().size()); ++i)
            if (CTask* task = m_tree.GetSelectedTask(i)) tasks.emplace_back(task);
        return tasks;
    }
    CTask* GetCurrentTask() override { return m_tree.GetCurrentTask(); }
    std::vector<bn::com::CComPtr<CTask>> ExpandAll() override
    {
        m_tree.ExpandAll();
        return {m_tree.Rows().begin(), m_tree.Rows().end()};
    }
    void RefreshTree() override { m_tree.RefreshTree(); }
    void SaveCurrentTask() override { m_tree.SaveCurrentTask(); }
    void FireTaskUpdate(LONG id) override { m_app.FireTaskUpdate(id); }
    void FireBeginTaskEdit(LONG id) override { m_app.FireBeginTaskEdit(id); }

  private:
    CTreeExtendedCtrl& m_tree;
    CApplication& m_app;
};

} // namespace

int main(int argc, char** argv)
{
    const char* shot = nullptr;
    bool tablet = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--shot") == 0 && i + 1 < argc)
            shot = argv[++i];
        else if (std::strcmp(argv[i], "--tablet") == 0)
            tablet = true;
    }
    QApplication application(argc, argv);
    CoInitialize(nullptr);
    int status = 0;
    {
        CParams params;
        params.Load();
        params.TabletMode = tablet ? 1 : 0;
        g_pParams = &params;
        LanguageTranslator translator;
        translator.LoadLanguage(params.Language);
        params.LoadLevelNames(translator);

        QMainWindow window;
        window.setWindowTitle(QStringLiteral("Brennic - topic panes"));
        CTreeExtendedCtrl tree(params, &translator);
        window.setCentralWidget(tree.Create(&window));
        AddBuiltInTreeColumns(tree, &translator);
        params.TreeCtrl = &tree;
        g_pTreeCtrl = &tree;

        bn::com::CComPtr<CApplication> app;
        bn::com::createObject(&app);
        app->SetDocument(&tree);
        DemoPanesHost host(tree, *app);
        tree.SetTreeHost(&host);
        TaskInfoDispatcher dispatcher;
        dispatcher.SetHost(&host);
        ScopedModelHook<ITaskInfoDispatcher> hook(&dispatcher);

        auto* info = new CTaskInfo(&dispatcher, &translator);
        CTopicNotes::Services services;
        services.editorHost = &dispatcher;
        services.translator = &translator;
        services.tabletMode = tablet;
        auto* notes = new CTopicNotes(services);
        dispatcher.SetTaskInfoPane(info);
        dispatcher.SetNotesPane(notes);
        auto dock = [&](const char16_t* key, QWidget* pane) {
            auto* bar = new QDockWidget(QString::fromStdU16String(translator.TranslateString(key)), &window);
            bar->setWidget(pane);
            return bar;
        };
        QDockWidget* infoBar = dock(u"sTaskInfo", info);
        QDockWidget* notesBar = dock(u"sTopicNotes", notes);
        window.addDockWidget(Qt::RightDockWidgetArea, infoBar);
        window.addDockWidget(Qt::RightDockWidgetArea, notesBar);
        window.resizeDocks({infoBar}, {310}, Qt::Horizontal);
        window.resizeDocks({infoBar, notesBar}, {360, 400}, Qt::Vertical);

        CTasksEvents events(&tree, app);
        tree.GetTaskTree()->SetEventSink(&events);
        tree.SetRedrawDisabled(true);
        BuildSampleMap(tree.GetTaskTree());
        tree.SetRedrawDisabled(false);
        tree.RefreshTree();
        dispatcher.SetTask(nullptr, 0);

        window.resize(1200, 760);
        window.show();
        tree.Window()->setFocus();
        if (shot) {
            QTimer::singleShot(300, &window, [&] {
                tree.SelectRow(0, false);
                notes->Editor()->setFocus();
                QTimer::singleShot(300, &window, [&] {
                    window.grab().save(QString::fromLocal8Bit(shot));
                    QApplication::quit();
                });
            });
        }
        status = application.exec();
        tree.GetTaskTree()->SetEventSink(nullptr);
        tree.SetTreeHost(nullptr);
        app->SetDocument(nullptr);
        params.TreeCtrl = nullptr;
        g_pTreeCtrl = nullptr;
        g_pParams = nullptr;
    }
    CoUninitialize();
    return status;
}
