// Attachments in the program's window: the attachment cell opens the dialog over the tree, and
// attaching a file there makes the document one with unsaved changes.
#include "Brennic/app/CBrennic_CView.h"
#include "Brennic/core/CApplication.h"
#include "Brennic/core/CAttachments.h"
#include "Brennic/core/CTask.h"
#include "Brennic/core/CTaskTree.h"
#include "Brennic/panes/CBNAddAttachmentDlg.h"
#include "Brennic/panes/CBNManageAttachmentsDlg.h"
#include "Brennic/treeview/CTreeExtendedCtrl.h"
#include "WindowFixture.h"
#include "platform/com/ComBstr.h"
#include "support/TempEnv.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>

namespace bn::test
{
namespace
{

// Answers every open request with `answer` and reports success, and refuses every save request, so
// the add dialog's browse step takes the prepared file without a real dialog.
class OneFile final : public bn::ui::FileDialogs
{
  public:
    bool getOpenFileName(QWidget*, bn::ui::FileDialogRequest& request) override
    {
        request.fileName = answer;
        return true;
    }
    bool getSaveFileName(QWidget*, bn::ui::FileDialogRequest&) override { return false; }
    QString answer;
};

TEST_F(WindowTest, TheAttachmentCellOpensTheDialogAndAttachingMarksTheDocumentModified)
{
    frame = std::make_unique<CMainFrame>();
    ASSERT_TRUE(frame->OnCreate(true));
    frame->resize(1000, 700);
    frame->show();
    bn::com::CComPtr<CApplication> app;
    ASSERT_EQ(S_OK, bn::com::createObject(&app));
    frame->GetView()->SetApplication(app);
    CTreeExtendedCtrl& tree = *frame->GetView()->GetTreeExtendedCtrl();
    bn::com::CComPtr<ITask> added;
    ASSERT_EQ(S_OK, tree.GetTaskTree()->AddTask(0, -1, bn::com::CComBSTR(u"Plan"), &added));
    auto* plan = static_cast<CTask*>(added.p);
    tree.RefreshTree();
    tree.SelectTask(plan, false);
    // Starts as VARIANT_TRUE, so the check below passes only if IsModified itself reports an
    // unmodified document, even with the new task in it.
    VARIANT_BOOL modified = VARIANT_TRUE;
    app->IsModified(&modified);
    ASSERT_EQ(VARIANT_FALSE, modified);

    const std::string file = makeTempDir("attach") + "/minutes.txt";
    std::ofstream(file) << "minutes";
    OneFile files;
    files.answer = QString::fromStdString(file);
    // The previous dialogs are kept and put back after the double click, so later tests get them
    // again.
    bn::ui::FileDialogs* previous = bn::ui::installFileDialogs(&files);

    QStringList rows;
    // The double click below opens the manage dialog modally, and this timer of no delay fires
    // inside its loop; the inner timer fires inside the add dialog's loop, which the Add button's
    // click opens.
    QTimer::singleShot(0, [&rows] {
        auto* manage = dynamic_cast<CBNManageAttachmentsDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, manage);
        EXPECT_EQ(QString("Attachments"), manage->windowTitle());
        QTimer::singleShot(0, [] {
            auto* add = dynamic_cast<CBNAddAttachmentDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(nullptr, add);
            add->OnBrowse();
            add->accept();
        });
        manage->Button(CBNManageAttachmentsDlg::AddId)->click();
        // Each row reads as name and size: the file holds "minutes", 7 bytes, so the one row is
        // "minutes.txt 7 bytes".
        for (int i = 0; i < manage->List()->topLevelItemCount(); ++i)
            rows << manage->List()->topLevelItem(i)->text(0) + " " + manage->List()->topLevelItem(i)->text(1);
        manage->reject();
    });
    // The click goes to the middle of the attachment column on the Plan row; the row's rectangle
    // is in tree coordinates, so the scroll offset is taken off to reach viewport coordinates.
    const tagRECT& r = plan->GetLayout().rowRect;
    const TreeColumn& cell = tree.TreeColumns()[CTreeExtendedCtrl::ColumnAttachment];
    QWidget* viewport = static_cast<QAbstractScrollArea*>(tree.Window())->viewport();
    QTest::mouseDClick(viewport, Qt::LeftButton, {},
                       QPoint(int((cell.left + cell.right) / 2), int((r.top + r.bottom) / 2 - tree.ScrollY())));
    bn::ui::installFileDialogs(previous);

    EXPECT_EQ(QStringList({"minutes.txt 7 bytes"}), rows);
    LONG count = 0;
    plan->InternalGetAttachments()->Count(&count);
    EXPECT_EQ(1, count);
    app->IsModified(&modified);
    EXPECT_EQ(VARIANT_TRUE, modified);
    // Attaching the file must not raise any message box.
    EXPECT_TRUE(messages.shown.empty());
    // Detaches the application before the frame is destroyed.
    frame->GetView()->SetApplication(nullptr);
}

} // namespace
} // namespace bn::test
