/*
 * Installs WindowDialogs as the application's dialog hook, keeping the previous hook as the
 * fallback for a process without a QApplication, and supplies the program's message boxes. Boxes
 * open over the active window, or else over the top-level widget named as the main window. Texts
 * given by key pass through the translator when one exists.
 */
#include "Brennic/app/WindowDialogs.h"

#include "Brennic/core/Globals.h"
#include "Brennic/core/LanguageTranslator.h"
#include "Brennic/panes/BNProgressWindow.h"
#include "Brennic/panes/CDocumentStyle.h"
#include "Brennic/panes/CHyperlinkDialog.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/DialogFrames.h"

#include <QApplication>
#include <QWidget>

namespace
{

QString Tr(std::u16string_view key)
{
    // Without a translator the key itself is shown.
    return QString::fromStdU16String(g_pTranslator ? g_pTranslator->TranslateString(key) : std::u16string(key));
}

QWidget* MainWindow()
{
    // The active window comes first, so a box raised from a dialog stacks over that dialog; null
    // when neither is found.
    if (QWidget* active = QApplication::activeWindow()) return active;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("Brennic Pro")) return top;
    return nullptr;
}

bool HasWidgets()
{
    // True only when the core application object is a QApplication; a plain QCoreApplication has
    // no widgets to show.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

void InstallWindowDialogs()
{
    // One static instance, so repeated calls install the same object.
    static WindowDialogs dialogs;
    bn::ui::installDialogFrames();
    // Dialogs shown before the main window exists (a client's Connect asks for the document mode) are
    // translated too.
    bn::ui::Dialog::setTranslation([](QWidget* dialog) {
        if (g_pTranslator) g_pTranslator->TranslateChildControls(dialog);
    });
    // A second call finds its own object already installed and stops here, before fallback could
    // be set to point at itself.
    if (&ModelHook<IApplicationDialogs>::Get() == &dialogs) return;
    UseHyperlinkDialogInNotes();
    dialogs.fallback = &ModelHook<IApplicationDialogs>::Get();
    ModelHook<IApplicationDialogs>::Install(&dialogs);
}

std::unique_ptr<IProgressWindow> WindowDialogs::CreateProgressWindow()
{
    if (HasWidgets()) return CreateBNProgressWindow();
    return fallback ? fallback->CreateProgressWindow() : nullptr;
}

bool WindowDialogs::RunDocumentStyleDialog()
{
    if (HasWidgets()) return ::RunDocumentStyleDialog(MainWindow());
    return fallback && fallback->RunDocumentStyleDialog();
}

void WindowDialogs::ShowErrorMessage(std::u16string_view text, std::u16string_view caption)
{
    // These errors come up on their own (a plug-in that failed, MindManager gone), never as the
    // answer to a command: a key meant for the tree must not close them unread.
    bn::ui::messageBoxes().showUnasked(MainWindow(), QString::fromStdU16String(std::u16string(text)),
                                QString::fromStdU16String(std::u16string(caption)), bn::ui::MessageIcon::Error,
                                bn::ui::MessageButtons::Ok);
}

void WindowDialogs::TranslateChildControls(LONG hWnd)
{
    if (g_pTranslator) g_pTranslator->TranslateChildControls(hWnd);
}

bn::ui::MessageAnswer ShowMessage(std::u16string_view key, bn::ui::MessageIcon icon, bn::ui::MessageButtons buttons)
{
    return bn::ui::messageBoxes().showUnasked(MainWindow(), Tr(key), Tr(u"sBrennicPro"), icon, buttons);
}

void ShowMessageText(std::u16string_view text, bn::ui::MessageIcon icon)
{
    bn::ui::messageBoxes().showUnasked(MainWindow(), QString::fromStdU16String(std::u16string(text)), Tr(u"sBrennicPro"), icon,
                                bn::ui::MessageButtons::Ok);
}
