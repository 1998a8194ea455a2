#include "platform/ui/Prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <utility>

namespace bn::ui {

namespace {

class QtMessageBoxes final : public MessageBoxes
{
  public:
    MessageAnswer show(QWidget* parent, const QString& text, const QString& caption, MessageIcon icon,
                       MessageButtons buttons) override
    {
        return run(parent, text, caption, icon, buttons, false);
    }
    MessageAnswer showUnasked(QWidget* parent, const QString& text, const QString& caption, MessageIcon icon,
                              MessageButtons buttons) override
    {
        return run(parent, text, caption, icon, buttons, true);
    }
    MessageAnswer ask(QWidget* parent, const QString& text, const QString& caption, MessageIcon icon,
                      MessageButtons buttons, const QStringList& buttonTexts) override
    {
        return run(parent, text, caption, icon, buttons, false, &buttonTexts);
    }

  private:
    static MessageAnswer run(QWidget* parent, const QString& text, const QString& caption, MessageIcon icon,
                             MessageButtons buttons, bool unasked, const QStringList* buttonTexts = nullptr)
    {
        QMessageBox box(parent);
        box.setWindowTitle(caption);
        box.setText(text);
        switch (icon) {
        case MessageIcon::None: box.setIcon(QMessageBox::NoIcon); break;
        case MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
        case MessageIcon::Warning: box.setIcon(QMessageBox::Warning); break;
        case MessageIcon::Error: box.setIcon(QMessageBox::Critical); break;
        case MessageIcon::Question: box.setIcon(QMessageBox::Question); break;
        }
        QMessageBox::StandardButtons standard;
        switch (buttons) {
        case MessageButtons::Ok: standard = QMessageBox::Ok; break;
        case MessageButtons::OkCancel: standard = QMessageBox::Ok | QMessageBox::Cancel; break;
        case MessageButtons::YesNo: standard = QMessageBox::Yes | QMessageBox::No; break;
        case MessageButtons::YesNoCancel: standard = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
        }
        box.setStandardButtons(standard);
        const bool canCancel = buttons == MessageButtons::OkCancel || buttons == MessageButtons::YesNoCancel;
        box.setEscapeButton(canCancel ? QMessageBox::Cancel : (buttons == MessageButtons::YesNo ? QMessageBox::No : QMessageBox::Ok));
        if (buttonTexts) {
            const QMessageBox::StandardButton order[] = {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No,
                                                         QMessageBox::Cancel};
            qsizetype next = 0;
            for (const QMessageBox::StandardButton which : order)
                if (QAbstractButton* button = box.button(which); button && next < buttonTexts->size()) {
                    button->setText(buttonTexts->at(next++));
                    // A yes or no mark would say the opposite of some names ("Save as..." under a no).
                    if (which == QMessageBox::Yes || which == QMessageBox::No) button->setIcon(QIcon());
                }
            box.setDefaultButton(qobject_cast<QPushButton*>(box.escapeButton()));
        }
        if (unasked) {
            // Disabled buttons take neither Return, nor Esc, nor a click.
            QAbstractButton* first = box.buttons().value(0);
            if (auto* push = qobject_cast<QPushButton*>(first)) box.setDefaultButton(push);
            for (QAbstractButton* button : box.buttons())
                button->setEnabled(false);
            QTimer::singleShot(kUnaskedMessageDelayMs, &box, [&box, first] {
                for (QAbstractButton* button : box.buttons())
                    button->setEnabled(true);
                if (first) first->setFocus();
            });
        }
        keepAboveOwnTopmostWindows(&box);
        switch (box.exec()) {
        case QMessageBox::Ok: return MessageAnswer::Ok;
        case QMessageBox::Yes: return MessageAnswer::Yes;
        case QMessageBox::No: return MessageAnswer::No;
        default: return canCancel ? MessageAnswer::Cancel : MessageAnswer::No;
        }
    }
};

class QtFileDialogs final : public FileDialogs
{
  public:
    bool getOpenFileName(QWidget* parent, FileDialogRequest& request) override
    {
        return run(parent, request, QFileDialog::AcceptOpen);
    }
    bool getSaveFileName(QWidget* parent, FileDialogRequest& request) override
    {
        return run(parent, request, QFileDialog::AcceptSave);
    }

  private:
    static bool run(QWidget* parent, FileDialogRequest& request, QFileDialog::AcceptMode mode)
    {
        QFileDialog dialog(parent, request.caption, request.folder);
        dialog.setAcceptMode(mode);
        dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
        dialog.setNameFilters(request.filters);
        if (request.filterIndex >= 0 && request.filterIndex < request.filters.size())
            dialog.selectNameFilter(request.filters[request.filterIndex]);
        if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
        keepAboveOwnTopmostWindows(&dialog);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
        request.fileName = dialog.selectedFiles().front();
        request.filterIndex = std::max(0, static_cast<int>(request.filters.indexOf(dialog.selectedNameFilter())));
        return true;
    }
};

QtMessageBoxes g_qtMessageBoxes;
QtFileDialogs g_qtFileDialogs;
MessageBoxes* g_messageBoxes = nullptr;
FileDialogs* g_fileDialogs = nullptr;

} // namespace

void keepAboveOwnTopmostWindows(QWidget* dialog)
{
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window != dialog && window->isVisible() && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
            dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
            return;
        }
    }
}

MessageBoxes& messageBoxes()
{
    return g_messageBoxes ? *g_messageBoxes : g_qtMessageBoxes;
}

MessageBoxes* installMessageBoxes(MessageBoxes* boxes)
{
    return std::exchange(g_messageBoxes, boxes);
}

FileDialogs& fileDialogs()
{
    return g_fileDialogs ? *g_fileDialogs : g_qtFileDialogs;
}

FileDialogs* installFileDialogs(FileDialogs* dialogs)
{
    return std::exchange(g_fileDialogs, dialogs);
}

} // namespace bn::ui
