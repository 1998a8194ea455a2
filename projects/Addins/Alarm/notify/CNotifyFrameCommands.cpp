// The commands of the notifier's window and tray menu.
#include "Addins/Alarm/common/AlarmFileList.h"
#include "Addins/Alarm/notify/CAlarmWindow.h"
#include "Addins/Alarm/notify/CNotifyFrame.h"
#include "Addins/Alarm/notify/CPreferencesDialog.h"
#include "Addins/Alarm/notify/HotKey.h"
#include "Addins/Alarm/notify/NotifyPictures.h"
#include "Addins/Alarm/notify/NotifyTexts.h"
#include "Addins/Alarm/notify/NotifyTray.h"
#include "platform/ui/Prompts.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

using bn::ui::MessageButtons;
using bn::ui::MessageIcon;

void CNotifyFrame::Message(const QString& text, bool error)
{
    // The message box belongs to whichever window is active, which is null while no window of the
    // program is active.
    QWidget* owner = QApplication::activeWindow();
    bn::ui::messageBoxes().show(owner, text, NotifyTexts::Caption(), error ? MessageIcon::Error : MessageIcon::Information,
                                MessageButtons::Ok);
}

void CNotifyFrame::OnAdd()
{
    bn::ui::FileDialogRequest request;
    request.filters = {QStringLiteral("bnp document(*.bnp)")};
    // A cancelled dialog changes nothing.
    if (!bn::ui::fileDialogs().getOpenFileName(QApplication::activeWindow(), request)) return;
    const std::u16string path = request.fileName.toStdU16String();
    // Paths are compared exactly as strings; a duplicate is reported and nothing is added.
    for (const AlarmFileEntry& entry : m_config->FileList()) {
        if (entry.path == path) {
            Message(QStringLiteral("This file already exists"));
            return;
        }
    }
    AlarmFileEntry entry;
    // AddDocument fills `entry` from the map; on failure the general text is shown, followed by
    // the configuration's own problem when it says more.
    if (!m_config->AddDocument(path, entry)) {
        QString text = QString::fromStdU16String(std::u16string(CAlarmConfig::NotAMap));
        if (m_config->LastProblem() != CAlarmConfig::NotAMap)
            text += QStringLiteral("\n") + QString::fromStdU16String(m_config->LastProblem());
        Message(text);
        return;
    }
    // Under the list's lock, so a map the add-in added meanwhile stays listed.
    const bool added = m_config->AddToFileList(path);
    // The row is added only when the file list took the path; the reread that follows refills the
    // view from the list anyway.
    if (added) {
        auto* item = new QTreeWidgetItem(m_list);
        item->setText(0, QString::fromStdU16String(entry.path));
        item->setText(1, QString::number(entry.alarmTopicCount));
        item->setText(2, QString::fromStdU16String(entry.description));
    }
    ReplayAlarms();
    ReportListChange(added);
}

void CNotifyFrame::OnRemove()
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty()) return;
    // The row leaves the view at once, whether or not the file list takes the removal; the reread
    // refills the view from the list.
    const std::u16string path = selected.front()->text(0).toStdU16String();
    delete selected.front();
    const bool removed = m_config->RemoveFromFileList(path);
    ReplayAlarms();
    ReportListChange(removed);
}

void CNotifyFrame::ReportListChange(bool changed)
{
    if (!changed) {
        Message(m_config->ListFull()
                    ? QStringLiteral("The list of watched maps is full: it takes %1 maps at most. Remove a map from it first.")
                          .arg(AlarmFileList::MaxMaps)
                    : QStringLiteral("The list of watched maps cannot be written."),
                true);
        return;
    }
    // With no kept copy there is nothing more to say. Otherwise the flag is reset, so a later list
    // that cannot be kept aside is reported again.
    if (m_config->KeptList().empty()) return;
    m_toldUnkeptList = false;
    const QString kept = QString::fromStdString(m_config->KeptList().string());
    if (m_config->ListDamage() == AlarmFileList::Damage::TooLarge)
        Message(QStringLiteral("The list of watched maps named more maps than are watched (%1 at most). The first %1 are "
                               "watched; the whole list is kept as\n%2")
                    .arg(AlarmFileList::MaxMaps)
                    .arg(kept),
                true);
    else
        Message(QStringLiteral("The list of watched maps could not be read whole. The maps it named up to the damage are "
                               "watched; the list as it was is kept as\n%1")
                    .arg(kept),
                true);
}

void CNotifyFrame::KeepDamagedList()
{
    // When the damaged file could be kept aside, the user is told where it was kept, as after a
    // change.
    if (m_config->RepairFileList()) {
        ReportListChange(true);
        return;
    }
    // It stays as it is, and nothing is written over it; said once, not at every replay.
    if (m_toldUnkeptList) return;
    m_toldUnkeptList = true;
    Message(QStringLiteral("The list of watched maps cannot be read whole, nor kept aside:\n%1\nThe maps it names are "
                           "watched as far as it could be read; it is not changed until it can be.")
                .arg(QString::fromStdString(AlarmFileList::FilePath().string())),
            true);
}

void CNotifyFrame::OnReplay()
{
    // The settings are written before the reread, so it works with the current ones.
    SaveListFromView();
    ReplayAlarms();
}

void CNotifyFrame::OnReload()
{
    ReplayAlarms();
}

void CNotifyFrame::OnTrayGone()
{
    // The icon was the way to the hidden window; as at a start without a tray, the window shows.
    if (!isVisible()) show();
}

void CNotifyFrame::OnShowWindow()
{
    // A visible window is restored from minimised and brought forward; a hidden one is only shown.
    if (isVisible()) {
        if (isMinimized()) showNormal();
        raise();
        activateWindow();
    } else {
        show();
    }
}

void CNotifyFrame::OnPreferences()
{
    CPreferencesDialog dialog(*m_config, QApplication::activeWindow(), HotKey::Available());
    bn::ui::keepAboveOwnTopmostWindows(&dialog);
    // A cancelled dialog stores nothing.
    if (dialog.exec() != QDialog::Accepted) return;
    dialog.Store(*m_config);
    SaveListFromView();
    // Restarted so that a changed period takes effect at once; a period of 0 stops the refresh.
    StartRefreshTimer();
    // A Hot_key of 3 names Ctrl - Shift - C in the message: 'A' + 3 - 1.
    if (HotKey::Available() && !m_hotKey->Set(m_config->Hot_key))
        Message(QStringLiteral("Ctrl - Shift - %1 is used by another program.").arg(QChar('A' + int(m_config->Hot_key) - 1)), true);
}

void CNotifyFrame::OnAbout()
{
    // The dialog lives on the stack; its labels and buttons belong to it through the layouts.
    QDialog box(this);
    box.setWindowTitle(QStringLiteral("About"));
    auto* picture = new QLabel;
    picture->setPixmap(NotifyPictures::Picture(207));
    auto* text = new QLabel(NotifyTexts::Caption() + QStringLiteral("\n\nReminds of the topics marked for alarms\n"
                                                                    "in the watched maps."));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->addWidget(picture, 0, Qt::AlignTop);
    row->addWidget(text, 1);
    auto* layout = new QVBoxLayout(&box);
    layout->addLayout(row);
    layout->addWidget(buttons);
    bn::ui::keepAboveOwnTopmostWindows(&box);
    box.exec();
}

void CNotifyFrame::OnExit()
{
    // The pop-ups are closed and the stack is emptied before the tray icon goes, so nothing is
    // left on the screen when the loop ends with status 1.
    m_replay.CloseAll();
    m_windows.clear();
    m_stacked = 0;
    m_tray->Remove();
    hide();
    QCoreApplication::exit(ExitStatus);
}

void CNotifyFrame::OnListDoubleClick()
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty()) return;
    const std::u16string path = selected.front()->text(0).toStdU16String();
    // A missing program gets a message of its own; Opened and Reused need none.
    const OpenResult result = OpenTopicDocument(path);
    if (result == OpenResult::NoProgram)
        NoProgramMessage();
    else if (result == OpenResult::Gone || result == OpenResult::NotOpened)
        ShowOpenFailure(result, path);
}
