// treedemo: the topic tree control in a window of its own.
//
//   treedemo [--measure] [FILE | --large COUNT]
//
// Without arguments it shows a sample project plan; FILE is opened through the document adapters
// registered under HKLM\SOFTWARE\BN\Brennic\Adapters, as the program opens it; --large makes a map of
// COUNT topics. --measure shows the window, paints it once, prints the process's peak memory and
// ends. Exit status: 0, 1 when the document cannot be opened, 2 for a wrong command line.
#include "treedemo/DemoHost.h"
#include "treedemo/SampleMap.h"

#include "Brennic/core/CApplication.h"
#include "Brennic/core/CParams.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/core/CTasksEvents.h"
#include "Brennic/core/Globals.h"
#include "Brennic/core/LanguageTranslator.h"
#include "Brennic/treeview/BuiltInTreeColumns.h"
#include "Brennic/treeview/CTreeExtendedCtrl.h"
#include "Brennic/treeview/TreeGlobals.h"
#include "bndoc/DocumentAdapters.h"
#include "platform/com/Activation.h"
#include "platform/com/ComBstr.h"

#include <QApplication>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace
{

int usage()
{
    std::fprintf(stderr, "usage: treedemo [--measure] [FILE | --large COUNT]\n");
    return 2;
}

// The peak resident memory of this process, as the kernel reports it.
std::string PeakMemory()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return line.substr(6);
    return "unknown";
}

bool OpenDocument(IDocumentData* host, DocumentAdapters& adapters, const char* path)
{
    adapters.Load(host); // problems are shown as the program shows them
    const std::u16string file = bn::com::utf8ToUtf16(path);
    LONG type = 0;
    IBNAdapter* adapter = adapters.Find(file, &type);
    if (!adapter) {
        std::fprintf(stderr, "treedemo: no document adapter reads %s\n", path);
        return false;
    }
    if (FAILED(adapter->FileOpen(type, bn::com::CComBSTR(file), nullptr))) {
        std::fprintf(stderr, "treedemo: cannot open %s\n", path);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    bool measure = false;
    const char* file = nullptr;
    LONG large = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--measure") == 0)
            measure = true;
        else if (std::strcmp(argv[i], "--large") == 0 && i + 1 < argc)
            large = std::atol(argv[++i]);
        else if (argv[i][0] != '-' && !file)
            file = argv[i];
        else
            return usage();
    }

    QApplication application(argc, argv);
    CoInitialize(nullptr);
    int status = 0;
    {
        CParams params;
        params.Load();
        g_pParams = &params;
        LanguageTranslator translator;
        translator.LoadLanguage(params.Language);
        params.LoadLevelNames(translator);

        CTreeExtendedCtrl tree(params, &translator);
        QWidget window;
        window.setWindowTitle(QStringLiteral("Brennic - topic tree"));
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(tree.Create(&window));
        AddBuiltInTreeColumns(tree, &translator);
        params.TreeCtrl = &tree;
        g_pTreeCtrl = &tree;
        DemoHost host(tree);
        tree.SetTreeHost(&host);

        bn::com::CComPtr<CApplication> app;
        bn::com::createObject(&app);
        app->SetDocument(&tree);
        CTasksEvents events(&tree, app);
        tree.GetTaskTree()->SetEventSink(&events);
        bn::com::CComPtr<IDocumentData> documentData;
        app->QueryInterface(IID_IDocumentData, reinterpret_cast<void**>(&documentData));
        DocumentAdapters adapters;

        tree.SetRedrawDisabled(true);
        if (file) {
            if (!OpenDocument(documentData, adapters, file)) status = 1;
        } else if (large > 0) {
            BuildLargeMap(tree.GetTaskTree(), large);
        } else {
            BuildSampleMap(tree.GetTaskTree());
        }
        tree.SetRedrawDisabled(false);
        tree.RefreshTree();

        if (status == 0) {
            window.resize(1000, 640);
            window.show();
            tree.Window()->setFocus();
            if (measure) {
                QTimer::singleShot(0, &window, [&] {
                    tree.PaintNow();
                    LONG topics = 0;
                    tree.GetTaskTree()->get_CountTasks(&topics);
                    std::printf("topics %d, rows %zu, peak memory%s\n", int(topics), tree.Rows().size(),
                                PeakMemory().c_str());
                    QApplication::quit();
                });
            }
            status = application.exec();
        }
        adapters.Unload();
        tree.GetTaskTree()->SetEventSink(nullptr);
        app->SetDocument(nullptr);
        params.TreeCtrl = nullptr;
        g_pTreeCtrl = nullptr;
        g_pParams = nullptr;
    }
    CoUninitialize();
    return status;
}
