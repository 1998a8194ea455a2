// Dialogs get a title bar with the close button alone and room for their whole title, and the
// program's own keep their size; other windows are left as they are.
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogFrames.h"
#include "support/QtApp.h"

#include <QMainWindow>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace
{

bool FramedAsDialog(const QWidget& window)
{
    const Qt::WindowFlags flags = window.windowFlags();
    return !(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) &&
           (flags & Qt::CustomizeWindowHint) && (flags & Qt::WindowCloseButtonHint) && (flags & Qt::WindowTitleHint);
}

TEST(DialogFrames, DialogsWithAndWithoutOwnerHaveNoMinimiseOrMaximiseAndShowTheirTitle)
{
    bn::test::qtApp();
    bn::ui::installDialogFrames();
    QMainWindow owner;
    owner.show();
    const QString title = QStringLiteral("Export to Excel and a title longer than the dialog's controls");
    for (QWidget* parent : {static_cast<QWidget*>(&owner), static_cast<QWidget*>(nullptr)}) {
        bn::ui::Dialog dialog(parent);
        dialog.setWindowTitle(title);
        dialog.resize(120, 80);
        dialog.show();
        EXPECT_TRUE(FramedAsDialog(dialog)) << (parent ? "owned" : "without owner");
        EXPECT_GE(dialog.width(), bn::ui::titleWidth(title));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "a dialog box keeps its size";
    }
    // The toolkit's own dialogs too; the main window keeps its buttons.
    QMessageBox box(QMessageBox::Question, QStringLiteral("Brennic Pro"), QStringLiteral("Save?"),
                    QMessageBox::Yes | QMessageBox::No);
    box.show();
    EXPECT_TRUE(FramedAsDialog(box));
    EXPECT_FALSE(FramedAsDialog(owner));
}

} // namespace
