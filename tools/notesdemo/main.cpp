// Shows the notes editor with a sample note (notesdemo), the print options (notesdemo options) or
// the print preview of a small map (notesdemo preview), with the English texts.
#include "Brennic/core/CParams.h"
#include "Brennic/core/CTask.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/core/Globals.h"
#include "Brennic/core/LanguageTranslator.h"
#include "Brennic/notes/CRTFEditControl.h"
#include "Brennic/panes/CHyperlinkDialog.h"
#include "Brennic/panes/CPrintPreviewDialog.h"
#include "Brennic/panes/CPrintingOptionsDialog.h"
#include "platform/com/ComBstr.h"
#include "platform/com/Object.h"
#include "platform/ui/Dialog.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QMainWindow>
#include <QPainter>

namespace
{

QString SampleNote()
{
    QImage picture(120, 60, QImage::Format_RGB32);
    picture.fill(QColor(0xD6, 0xEA, 0xF8));
    QPainter p(&picture);
    p.setBrush(QColor(0x4C, 0xA3, 0x4C));
    p.drawEllipse(20, 15, 80, 30);
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return QString::fromLatin1(
               "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}"
               "{\\colortbl;\\red200\\green0\\blue0;\\red0\\green0\\blue255;\\red255\\green255\\blue160;}"
               "\\f0\\fs28\\b Project kick-off\\b0\\par\\fs20 Meeting with the {\\cf1 design team} on "
               "{\\i Monday}; agenda in {\\cb3 yellow}. Details on "
               "{\\field{\\*\\fldinst{HYPERLINK \"https://example.org/plan\"}}{\\fldrslt{\\ul\\cf2 the plan "
               "page}}}.\\par"
               "{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}\\listid1}}"
               "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}"
               "\\pard\\ls1 Budget review\\par Staffing\\par Time line\\par\\pard "
               "\\trowd\\clcbpat3\\cellx2400\\clcbpat3\\cellx4800\\pard\\intbl\\b Task\\b0\\cell\\b "
               "Owner\\b0\\cell\\row"
               "\\trowd\\cellx2400\\cellx4800\\pard\\intbl Drafts\\cell Ann\\cell\\row\\pard "
               "{\\f1 Sketch:} {\\pict\\pngblip\\picw120\\pich60 ") +
           QString::fromLatin1(png.toHex()) + QStringLiteral("}\\par}");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    CParams params;
    g_pParams = &params;
    LanguageTranslator translator;
    translator.LoadLanguageFile(BN_ENGLISH_XML);
    bn::ui::Dialog::setTranslation([&translator](QWidget* w) { translator.TranslateChildControls(w); });
    UseHyperlinkDialogInNotes();
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    int rc = 0;
    if (mode == QLatin1String("options")) {
        CPrintingOptionsDialog dialog;
        dialog.SetSelectionAvailable(true);
        rc = dialog.exec();
    } else if (mode == QLatin1String("preview")) {
        params.EnumTasks = 1;
        bn::com::CComPtr<CTaskTree> tree;
        bn::com::createObject(&tree);
        bn::com::CComPtr<ITask> a, a1, a2, b;
        tree->AddTask(0, -1, bn::com::CComBSTR(u"Launch the new site"), &a);
        LONG id = 0;
        a->get_ID(&id);
        tree->AddTask(id, -1, bn::com::CComBSTR(u"Write the texts"), &a1);
        tree->AddTask(id, -1, bn::com::CComBSTR(u"Choose the pictures"), &a2);
        tree->AddTask(0, -1, bn::com::CComBSTR(u"Tell the customers"), &b);
        bn::com::CComPtr<ITaskNote> note;
        a1->get_Note(&note);
        note->put_Notes(bn::com::CComBSTR(SampleNote().toStdU16String()));
        CPrintPreviewDialog dialog;
        dialog.SetTopics(tree, {});
        rc = dialog.exec();
    } else {
        QMainWindow window;
        window.setWindowTitle(QStringLiteral("Notes editor"));
        auto* editor = new CRTFEditControl(&window);
        window.setCentralWidget(editor);
        editor->SetRtfText(SampleNote());
        window.resize(860, 560);
        window.show();
        rc = app.exec();
    }
    g_pParams = nullptr;
    return rc;
}
