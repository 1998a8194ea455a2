// Shows a caption ink editor and a note's ink control on one topic, with the English texts:
//   inkdemo [file]   file: TabletData text (base64 serialized ink) to show in the note
#include "Brennic/core/CParams.h"
#include "Brennic/core/CTask.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/core/Globals.h"
#include "Brennic/core/LanguageTranslator.h"
#include "Brennic/notes/CDrawDoc.h"
#include "Brennic/notes/CInkControl.h"
#include "Brennic/notes/IInkControlHost.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace
{

class DemoHost : public IInkControlHost
{
  public:
    CTask* GetCurrentTask() override { return task; }
    void ChangeInkNotes() override {}
    void SaveCurrentTask() override {}
    void FireTaskUpdate(LONG) override {}
    void EndCaptionEditing() override {}
    void RepaintTree() override {}
    void ShowPrintPreview() override {}
    QWidget* GetMainWindow() override { return window; }
    CTask* task = nullptr;
    QWidget* window = nullptr;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    CParams params;
    g_pParams = &params;
    InstallDrawDocFactory();
    LanguageTranslator translator;
    translator.LoadLanguageFile(std::filesystem::path(BN_BIN_DIR) / "Languages" / "English.xml");

    bn::com::CComPtr<CTaskTree> tree;
    bn::com::createObject(&tree);
    bn::com::CComPtr<ITask> task;
    tree->AddTask(0, -1, bn::com::CComBSTR(u"Ink"), &task);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Ink control"));
    DemoHost host;
    host.task = static_cast<CTask*>(static_cast<ITask*>(task));
    host.window = &window;

    auto* caption = new CInkControl(&host);
    caption->Create();
    caption->SetTabletData(u"");
    caption->PrepareForTask();
    caption->setFixedSize(360, 140);

    auto* notes = new CInkControl(&host);
    notes->SetNotesMode();
    notes->Create();
    std::u16string ink;
    if (argc > 1) {
        QFile file(QString::fromLocal8Bit(argv[1]));
        if (file.open(QIODevice::ReadOnly)) ink = QString::fromLatin1(file.readAll()).trimmed().toStdU16String();
    }
    notes->SetTabletData(ink);
    notes->PrepareForTask();

    auto* layout = new QHBoxLayout(&window);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Caption")));
    left->addWidget(caption);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Note")));
    right->addWidget(notes, 1);
    layout->addLayout(left);
    layout->addLayout(right, 1);
    window.resize(1100, 640);
    window.show();
    return app.exec();
}
