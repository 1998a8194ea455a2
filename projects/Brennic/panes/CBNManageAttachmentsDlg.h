// A topic's attachments (dialog 382): one row per attachment with its name, size and time, and
// Open, Save As, Add, Rename and Remove. It works on the live list, so every change holds at once;
// Close only ends the dialog.
//
// Two modes: the topic's own attachments, held in memory (SetAttachments), or, while the map is
// synchronised with a host application, the topic's host-map records (SetMMAttachments), where
// every action is only reported to the host's adapter, which does the work and fills the records.
#pragma once
#include "platform/com/ComPtr.h"
#include "platform/ui/Dialog.h"
#include "typelib/Brennic.h"

#include <functional>
#include <vector>

class QPushButton;
class QTreeWidget;

class CBNManageAttachmentsDlg : public bn::ui::Dialog
{
  public:
    static constexpr int ListId = 1076;
    static constexpr int OpenId = 1077;
    static constexpr int SaveAsId = 1013;
    static constexpr int AddId = 1014;
    static constexpr int RenameId = 1079;
    static constexpr int RemoveId = 1015;

    explicit CBNManageAttachmentsDlg(QWidget* parent = nullptr);

    // Exactly one of the two, before the dialog is shown; each fills the list.
    void SetAttachments(IAttachments* attachments);
    void SetMMAttachments(IMMAttachments* records, IMMAttachmentEvents* events, LONG taskID);
    // Runs after each change of the topic's own attachments (added, renamed, removed), so that the
    // document counts as modified and the tree shows the attachment column anew.
    void SetChangedHandler(std::function<void()> changed) { m_changed = std::move(changed); }

    QTreeWidget* List() const { return m_list; }
    QPushButton* Button(int id) const;

    void RefreshList();
    void AddListRow(const QString& name, LONG size, DATE time);
    void UpdateButtons();
    // The first selected row, or -1.
    LONG GetSelectedIndex() const;
    std::vector<LONG> SelectedRows() const;

    void OnOpen();
    void OnSaveAs();
    void OnAdd();
    void OnRename();
    void OnRemove();

  private:
    // The name, size and time of row `index`, from whichever list the dialog shows.
    bool ReadItem(LONG index, QString& name, LONG& size, DATE& time) const;
    bn::com::CComPtr<IAttachment> Item(LONG index) const;
    void Changed();

    bn::com::CComPtr<IAttachments> m_pAttachments;
    bn::com::CComPtr<IMMAttachments> m_pMMAttachments;
    bn::com::CComPtr<IMMAttachmentEvents> m_pMMEvents;
    QTreeWidget* m_list;
    bool m_bHostRecords = false;
    LONG m_nTaskID = 0;
    std::function<void()> m_changed;
};

// The dialog for `task`: its host-map records, reported to `events`, when `events` is not null,
// else its own attachments; `changed` as for SetChangedHandler.
void RunManageAttachmentsDialog(QWidget* parent, ITask* task, IMMAttachmentEvents* events,
                                std::function<void()> changed);
