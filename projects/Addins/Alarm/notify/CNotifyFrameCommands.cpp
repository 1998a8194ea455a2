// The commands of the notifier's window and tray menu.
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
    QWidget* owner = QApplication::activeWindow();
    bn::ui::messageBoxes().show(owner, text, NotifyTexts::Caption(), error ? MessageIcon::Error : MessageIcon::Information,
                                MessageButtons::Ok);
}

void CNotifyFrame::OnAdd()
{
    bn::ui::FileDialogRequest request;
    request.filters = {QStringLiteral("bnp document(*.bnp)")};
    if (!bn::ui::fileDialogs().getOpenFileName(QApplication::activeWindow(), request)) return;
    const std::u16string path = request.fileName.toStdU16String();
    for (const AlarmFileEntry& entry : m_config->FileList()) {
        if (entry.path == path) {
            Message(QStringLiteral("This file already exists"));
            return;
        }
    }
    AlarmFileEntry entry;
    if (!m_config->AddDocument(path, entry)) {
        QString text = QString::fromStdU16String(std::u16string(CAlarmConfig::NotAMap));
        if (m_config->LastProblem() != CAlarmConfig::NotAMap)
            text += QStringLiteral("\n") + QString::fromStdU16String(m_config->LastProblem());
        Message(text);
        return;
    }
    // Under the list's lock, so a map the add-in added meanwhile stays listed.
    if (!m_config->AddToFileList(path)) {
        Message(QStringLiteral("The list of watched maps cannot be written."), true);
        m_config->LoadFileList();
        return;
    }
    auto* item = new QTreeWidgetItem(m_list);
    item->setText(0, QString::fromStdU16String(entry.path));
    item->setText(1, QString::number(entry.alarmTopicCount));
    item->setText(2, QString::fromStdU16String(entry.description));
    ReplayAlarms();
}

void CNotifyFrame::OnRemove()
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty()) return;
    const std::u16string path = selected.front()->text(0).toStdU16String();
    delete selected.front();
    if (!m_config->RemoveFromFileList(path)) Message(QStringLiteral("The list of watched maps cannot be written."), true);
    m_config->LoadFileList();
}

void CNotifyFrame::OnReplay()
{
    SaveListFromView();
    OnReload();
}

void CNotifyFrame::OnReload()
{
    m_config->LoadFileList();
    m_list->clear();
    FillList();
    ReplayAlarms();
}

void CNotifyFrame::OnShowWindow()
{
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
    if (dialog.exec() != QDialog::Accepted) return;
    dialog.Store(*m_config);
    SaveListFromView();
    StartRefreshTimer();
    if (HotKey::Available() && !m_hotKey->Set(m_config->Hot_key))
        Message(QStringLiteral("Ctrl - Shift - %1 is used by another program.").arg(QChar('A' + int(m_config->Hot_key) - 1)), true);
}

void CNotifyFrame::OnAbout()
{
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
    box.exec();
}

void CNotifyFrame::OnExit()
{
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
    switch (OpenTopicDocument(path)) {
    case OpenResult::NoProgram: NoProgramMessage(); break;
    case OpenResult::NotOpened: ShowOpenFailure(path); break;
    default: break;
    }
}
