// The Qt message boxes and file dialogs behind the prompt interfaces: they open above the program's
// own windows that stay on top.
#include "platform/ui/Prompts.h"
#include "support/QtApp.h"

#include <QApplication>
#include <QAbstractButton>
#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace bn::test
{
namespace
{

// Whether the modal window that `open` shows stays on top; it is closed at once.
bool OpensOnTop(const std::function<void()>& open)
{
    bool onTop = false, seen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        seen = true;
        onTop = dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        dialog->reject();
    });
    open();
    EXPECT_TRUE(seen) << "no modal window opened";
    return onTop;
}

TEST(Prompts, BoxesAndFileDialogsOpenAboveTheProgramsWindowsThatStayOnTop)
{
    qtApp();
    const auto box = [] {
        bn::ui::messageBoxes().show(nullptr, "text", "caption", bn::ui::MessageIcon::Information, bn::ui::MessageButtons::Ok);
    };
    const auto files = [] {
        bn::ui::FileDialogRequest request;
        bn::ui::fileDialogs().getOpenFileName(nullptr, request);
    };
    EXPECT_FALSE(OpensOnTop(box));

    QWidget reminder(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    reminder.resize(100, 50);
    reminder.show();
    EXPECT_TRUE(OpensOnTop(box));
    EXPECT_TRUE(OpensOnTop(files));

    // Hidden, it covers nothing.
    reminder.hide();
    EXPECT_FALSE(OpensOnTop(box));
}

// A question whose buttons say what they do shows their names, and Return pressed unread takes the
// harmless answer: Cancel.
TEST(Prompts, AQuestionShowsItsButtonsNamesAndReturnCancels)
{
    qtApp();
    QStringList names;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        for (const QAbstractButton* button : box->buttons())
            names << button->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_EQ(bn::ui::MessageAnswer::Cancel,
              bn::ui::messageBoxes().ask(nullptr, "The file changed.", "caption", bn::ui::MessageIcon::Warning,
                                         bn::ui::MessageButtons::YesNoCancel, {"Overwrite", "Save as...", "Cancel"}));
    names.sort();
    EXPECT_EQ(QStringList({"Cancel", "Overwrite", "Save as..."}), names);
}

} // namespace
} // namespace bn::test
