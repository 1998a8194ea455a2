/*
 * Lists a task's attachments and runs Open, Save As, Add, Rename and Remove on them. In the first
 * mode it works directly on the IAttachments collection. In host mode it reports each action to
 * IMMAttachmentEvents and reads the results back from IMMAttachments. m_bHostRecords, set by
 * SetAttachments or SetMMAttachments, picks the branch in every method that reads or acts. Row i
 * of the tree stands for attachment index i, which is why RefreshList builds a row for every
 * index.
 */
#include "Brennic/panes/CBNManageAttachmentsDlg.h"

#include "Brennic/core/CParams.h"
#include "Brennic/core/Globals.h"
#include "Brennic/core/IAttachmentOpener.h"
#include "Brennic/panes/AttachmentFiles.h"
#include "Brennic/panes/AttachmentText.h"
#include "Brennic/panes/CBNAddAttachmentDlg.h"
#include "Brennic/panes/CBNRenameAttachmentDlg.h"
#include "Brennic/panes/PanesText.h"
#include "platform/com/ComBstr.h"
#include "platform/ui/Prompts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace {

// Copies the BSTR's characters, through its view, into a UTF-16 string and then into a QString.
QString FromBstr(const CComBSTR& text)
{
    return QString::fromStdU16String(std::u16string(text.view()));
}

} // namespace

CBNManageAttachmentsDlg::CBNManageAttachmentsDlg(QWidget* parent) : bn::ui::Dialog(parent)
{
    setObjectName(QStringLiteral("CBNManageAttachmentsDlg"));
    setWindowTitle(QStringLiteral("sManageAttach"));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* label = new QLabel(QStringLiteral("sAttachments"), this);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QString::number(ListId));
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setHeaderLabels({PaneText(u"sFile"), PaneText(u"sSize"), PaneText(u"sLastModified")});
    m_list->setColumnWidth(0, 180);
    m_list->setColumnWidth(1, 70);
    m_list->setColumnWidth(2, 100);
    m_list->header()->setStretchLastSection(true);
    m_list->setMinimumSize(380, 200);
    label->setBuddy(m_list);
    left->addWidget(label);
    left->addWidget(m_list, 1);
    layout->addLayout(left, 1);

    auto* buttons = new QVBoxLayout;
    // Each action button gets its id as its object name, so Button(id) can find it, and a click
    // calls its handler through the member pointer.
    const struct {
        int id;
        const char* key;
        void (CBNManageAttachmentsDlg::*handler)();
    } actions[] = {
        {OpenId, "sOpen", &CBNManageAttachmentsDlg::OnOpen},
        {SaveAsId, "sSaveAs", &CBNManageAttachmentsDlg::OnSaveAs},
        {AddId, "sAdd", &CBNManageAttachmentsDlg::OnAdd},
        {RenameId, "sRename", &CBNManageAttachmentsDlg::OnRename},
        {RemoveId, "sRemove", &CBNManageAttachmentsDlg::OnRemove},
    };
    for (const auto& action : actions) {
        auto* button = new QPushButton(QString::fromLatin1(action.key), this);
        button->setObjectName(QString::number(action.id));
        // With auto-default turned off, focusing an action button does not make Enter press it.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, handler = action.handler] { (this->*handler)(); });
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("sClose"), this);
    close->setObjectName(QStringLiteral("2"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    // A double-click first updates the buttons and then opens the first selected row, if there is
    // one.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] {
        UpdateButtons();
        if (GetSelectedIndex() >= 0) OnOpen();
    });
    // No list is set yet, so the buttons start in their no-selection state.
    UpdateButtons();
}

QPushButton* CBNManageAttachmentsDlg::Button(int id) const
{
    // Searches only the dialog's direct children, by the object name the constructor set from the
    // id.
    return findChild<QPushButton*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

void CBNManageAttachmentsDlg::SetAttachments(IAttachments* attachments)
{
    // Every reading and acting method branches on this flag, so it is set before the list is
    // filled.
    m_bHostRecords = false;
    m_pAttachments = attachments;
    RefreshList();
}

void CBNManageAttachmentsDlg::SetMMAttachments(IMMAttachments* records, IMMAttachmentEvents* events, LONG taskID)
{
    m_bHostRecords = true;
    m_pMMAttachments = records;
    m_pMMEvents = events;
    m_nTaskID = taskID;
    RefreshList();
}

CComPtr<IAttachment> CBNManageAttachmentsDlg::Item(LONG index) const
{
    CComPtr<IAttachment> item;
    // The result is null when there is no collection, or when Item does not fill it.
    if (m_pAttachments) m_pAttachments->Item(index, &item);
    return item;
}

bool CBNManageAttachmentsDlg::ReadItem(LONG index, QString& name, LONG& size, DATE& time) const
{
    CComBSTR text;
    size = 0;
    time = 0;
    // In host mode one call gives all three values; a failed call returns false with size and time
    // left at 0.
    if (m_bHostRecords) {
        if (!m_pMMAttachments || FAILED(m_pMMAttachments->GetProperties(index, &text, &size, &time))) return false;
    } else {
        CComPtr<IAttachment> item = Item(index);
        if (!item) return false;
        // The three getters' results are not checked, and the name is still taken from whatever
        // text they leave.
        item->get_FileName(&text);
        item->FileSize(&size);
        item->get_TimeModified(&time);
    }
    name = FromBstr(text);
    return true;
}

void CBNManageAttachmentsDlg::RefreshList()
{
    m_list->clear();
    LONG count = 0;
    // The count comes from the list that matches the mode; a missing list or a failed Count leaves
    // the tree empty.
    if (m_bHostRecords ? m_pMMAttachments && SUCCEEDED(m_pMMAttachments->Count(&count))
                       : m_pAttachments && SUCCEEDED(m_pAttachments->Count(&count))) {
        for (LONG i = 0; i < count; ++i) {
            QString name;
            LONG size = 0;
            DATE time = 0;
            // A row for every index, so that row i stays attachment i.
            ReadItem(i, name, size, time);
            AddListRow(name, size, time);
        }
    }
    // Clearing the tree dropped the selection, so the buttons are recomputed.
    UpdateButtons();
}

void CBNManageAttachmentsDlg::AddListRow(const QString& name, LONG size, DATE time)
{
    // The name also becomes the tooltip of the first column, which is only 180 pixels wide.
    auto* row = new QTreeWidgetItem(m_list, {name, AttachmentSizeText(size), AttachmentTimeText(time)});
    row->setToolTip(0, name);
}

std::vector<LONG> CBNManageAttachmentsDlg::SelectedRows() const
{
    std::vector<LONG> rows;
    // Rows are checked in order, so the vector is ascending and its front is the lowest selected
    // row.
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->isSelected()) rows.push_back(i);
    return rows;
}

LONG CBNManageAttachmentsDlg::GetSelectedIndex() const
{
    const std::vector<LONG> rows = SelectedRows();
    return rows.empty() ? -1 : rows.front();
}

void CBNManageAttachmentsDlg::UpdateButtons()
{
    // Which buttons are enabled depends only on the number of selected rows, as
    // AttachmentButtonStates decides.
    const AttachmentButtons states = AttachmentButtonStates(SelectedRows().size());
    Button(OpenId)->setEnabled(states.open);
    Button(SaveAsId)->setEnabled(states.saveAs);
    Button(RenameId)->setEnabled(states.rename);
    Button(RemoveId)->setEnabled(states.remove);
}

void CBNManageAttachmentsDlg::Changed()
{
    if (m_changed) m_changed();
}

void CBNManageAttachmentsDlg::OnOpen()
{
    const LONG index = GetSelectedIndex();
    if (index >= 0) {
        if (m_bHostRecords) {
            // In host mode the adapter opens the file, and no result is read back.
            if (m_pMMEvents) m_pMMEvents->OnOpenAttachment(m_nTaskID, index);
        } else if (CComPtr<IAttachment> item = Item(index)) {
            // Programs and scripts are refused as a hyperlink refuses them, with the same words.
            QString name;
            LONG size = 0;
            DATE time = 0;
            // The name is read only when a message is needed; any other failure of Open is not
            // reported.
            const HRESULT hr = item->Open();
            if ((hr == E_ACCESSDENIED || hr == E_NO_VIEWER) && ReadItem(index, name, size, time))
                ShowPaneMessage(this, hr == E_ACCESSDENIED ? u"sLinkProgramRefused" : u"sAttachmentNotShown", name);
        }
    }
    UpdateButtons();
}

void CBNManageAttachmentsDlg::OnSaveAs()
{
    const LONG index = GetSelectedIndex();
    QString name;
    LONG size = 0;
    DATE time = 0;
    // Nothing happens without a selection or when the row cannot be read; the row's name becomes
    // the suggested file name.
    if (index < 0 || !ReadItem(index, name, size, time)) return;
    bn::ui::FileDialogRequest request;
    request.caption = PaneText(u"sSaveAttachAs");
    request.folder = g_pParams ? QString::fromStdU16String(g_pParams->DocumentLocation) : QString();
    request.fileName = name;
    request.filters = {PaneText(u"sAllFiles") + QStringLiteral(" (*)")};
    if (!bn::ui::fileDialogs().getSaveFileName(this, request) || request.fileName.isEmpty()) return;
    if (m_bHostRecords) {
        // The host's adapter writes the file; its answer is all there is to tell.
        const HRESULT hr = m_pMMEvents ? m_pMMEvents->OnSaveAttachment(m_nTaskID, index,
                                                                         CComBSTR(request.fileName.toStdU16String()))
                                       : E_FAIL;
        // Any failing result, including the E_FAIL used when there is no event sink, is reported
        // with the chosen path.
        if (FAILED(hr)) ShowPaneMessage(this, u"sAttachSaveFailed", request.fileName);
    } else {
        // SaveAttachmentOrSay writes the file and shows any message itself.
        SaveAttachmentOrSay(this, Item(index), request.fileName);
    }
}

void CBNManageAttachmentsDlg::OnAdd()
{
    QString path;
    // Cancelling the add dialog changes nothing.
    if (!RunAddAttachmentDialog(this, path)) return;
    if (m_bHostRecords) {
        const HRESULT hr =
            m_pMMEvents ? m_pMMEvents->OnAddAttachment(m_nTaskID, CComBSTR(path.toStdU16String())) : E_FAIL;
        if (FAILED(hr)) ShowPaneMessage(this, u"sAttachReadFailed", path);
        // Host mode reloads the whole list because the adapter fills the records, and it reloads
        // even after a failure.
        RefreshList();
        return;
    }
    CComPtr<IAttachment> added;
    // AttachFileOrSay reports its own failure; on success the new attachment is appended as the
    // last row, with no full refresh.
    if (FAILED(AttachFileOrSay(this, m_pAttachments, path, &added))) return;
    CComBSTR name;
    LONG size = 0;
    DATE time = 0;
    added->get_FileName(&name);
    added->FileSize(&size);
    added->get_TimeModified(&time);
    AddListRow(FromBstr(name), size, time);
    UpdateButtons();
    Changed();
}

void CBNManageAttachmentsDlg::OnRename()
{
    const LONG index = GetSelectedIndex();
    QString name;
    LONG size = 0;
    DATE time = 0;
    if (index < 0 || !ReadItem(index, name, size, time)) return;
    // Only the part before the extension is edited, and the extension is added back unchanged: if
    // the split gives "report" and ".pdf", typing "final" names the file "final.pdf".
    const AttachmentNameParts parts = SplitAttachmentName(name);
    CBNRenameAttachmentDlg dialog(parts.rest, parts.extension, this);
    if (dialog.exec() != QDialog::Accepted) return;
    const CComBSTR newName((dialog.GetName() + parts.extension).toStdU16String());
    if (m_bHostRecords) {
        // The adapter's result is not checked; the refresh below shows whatever the records then
        // hold.
        if (m_pMMEvents) m_pMMEvents->OnRenameAttachment(m_nTaskID, index, newName);
    } else if (CComPtr<IAttachment> item = Item(index)) {
        item->put_FileName(newName);
        Changed();
    }
    RefreshList();
    // The renamed row stays the one the user works on.
    if (QTreeWidgetItem* row = m_list->topLevelItem(index)) row->setSelected(true);
    UpdateButtons();
}

void CBNManageAttachmentsDlg::OnRemove()
{
    // Rows are removed by index, one at a time, in the order AttachmentRemovalOrder returns,
    // because a removal can shift the indices of the items after it.
    const std::vector<LONG> rows = AttachmentRemovalOrder(SelectedRows());
    if (rows.empty()) return;
    for (const LONG row : rows) {
        if (m_bHostRecords) {
            if (m_pMMEvents) m_pMMEvents->OnRemoveAttachment(m_nTaskID, row);
        } else if (m_pAttachments) {
            m_pAttachments->Remove(row);
        }
    }
    // Changed fires once for the whole removal, and only for the task's own attachments.
    if (!m_bHostRecords) Changed();
    RefreshList();
}

void RunManageAttachmentsDialog(QWidget* parent, ITask* task, IMMAttachmentEvents* events,
                                std::function<void()> changed)
{
    // A null task shows no dialog.
    if (!task) return;
    CBNManageAttachmentsDlg dialog(parent);
    // A non-null event sink selects host mode, and the task's ID tells the adapter which task each
    // report concerns.
    if (events) {
        CComPtr<IMMAttachments> records;
        LONG id = 0;
        task->get_MMAttachments(&records);
        task->get_ID(&id);
        dialog.SetMMAttachments(records, events, id);
    } else {
        CComPtr<IAttachments> attachments;
        task->get_Attachments(&attachments);
        dialog.SetAttachments(attachments);
    }
    dialog.SetChangedHandler(std::move(changed));
    // The result of exec is ignored, since each action was applied as it ran.
    dialog.exec();
}
