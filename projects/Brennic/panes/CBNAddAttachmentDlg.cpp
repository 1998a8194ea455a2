/*
 * Lets the user pick a file to attach, either with Browse or by typing its path, and hands back
 * the full path only when it names an existing file. OnBrowse stores the chosen absolute path in
 * m_strFilePath and puts a shortened copy in the field, with the full path as the tooltip. accept
 * compares the field with that shortened copy to tell whether the user has typed something else,
 * and only in that case replaces the stored path.
 */
#include "Brennic/panes/CBNAddAttachmentDlg.h"

#include "Brennic/core/CParams.h"
#include "Brennic/core/Globals.h"
#include "Brennic/panes/DialogParts.h"
#include "Brennic/panes/PanesText.h"
#include "platform/ui/Prompts.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CBNAddAttachmentDlg::CBNAddAttachmentDlg(QWidget* parent) : bn::ui::Dialog(parent)
{
    setObjectName(QStringLiteral("CBNAddAttachmentDlg"));
    setWindowTitle(QStringLiteral("sAddAttachmentDlg"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("sAddAttachFile"), this);
    layout->addWidget(label);
    auto* row = new QHBoxLayout;
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QString::number(PathEditId));
    m_edit->setMinimumWidth(340);
    label->setBuddy(m_edit);
    m_browse = new QPushButton(QStringLiteral("sBrowse"), this);
    m_browse->setObjectName(QString::number(BrowseId));
    // Without auto-default, Browse does not become the default button when it has focus, so Enter
    // does not open the file picker.
    m_browse->setAutoDefault(false);
    row->addWidget(m_edit, 1);
    row->addWidget(m_browse);
    layout->addLayout(row);
    layout->addSpacing(6);
    AddOkCancelRow(this, layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(m_browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
}

QString CBNAddAttachmentDlg::CompactPath(const QString& path, qsizetype length)
{
    static const QString ellipsis = QStringLiteral("...");
    if (path.size() <= length) return path;
    // When the length is 3 or less, nothing of the path fits: a length of 2 gives "..".
    if (length <= ellipsis.size()) return ellipsis.left(length);
    // Keep more of the end: the file name says most.
    const qsizetype keep = length - ellipsis.size();
    // One third of the kept characters go to the start and the rest to the end: for length 50,
    // keep is 47 and head is 15, so an 80-character path becomes its first 15 characters, then
    // "...", then its last 32.
    const qsizetype head = keep / 3;
    return path.left(head) + ellipsis + path.right(keep - head);
}

void CBNAddAttachmentDlg::OnBrowse()
{
    bn::ui::FileDialogRequest request;
    request.caption = PaneText(u"sSelectFile");
    request.folder = g_pParams ? QString::fromStdU16String(g_pParams->DocumentLocation) : QString();
    request.filters = {PaneText(u"sAllFiles") + QStringLiteral(" (*)")};
    // Cancelling, or getting an empty name back, leaves the earlier choice and the field as they
    // were.
    if (!bn::ui::fileDialogs().getOpenFileName(this, request) || request.fileName.isEmpty()) return;
    m_strFilePath = QFileInfo(request.fileName).absoluteFilePath();
    m_edit->setText(CompactPath(m_strFilePath, ShownPathLength));
    m_edit->setToolTip(m_strFilePath);
}

void CBNAddAttachmentDlg::accept()
{
    // A path typed or pasted into the field counts as one chosen with Browse; the compacted text
    // Browse put there stands for the path it chose.
    const QString typed = m_edit->text().trimmed();
    // Before any browse the stored path is empty and so is its compact form, so any typed text
    // replaces it, while an empty field leaves it empty.
    if (typed != CompactPath(m_strFilePath, ShownPathLength))
        m_strFilePath = typed.isEmpty() ? QString() : QFileInfo(typed).absoluteFilePath();
    // An empty path, a missing file or a folder keeps the dialog open, and the message names the
    // path.
    if (m_strFilePath.isEmpty() || !QFileInfo(m_strFilePath).isFile()) {
        ShowPaneMessage(this, u"sFileNotExists", m_strFilePath);
        return;
    }
    bn::ui::Dialog::accept();
}

bool RunAddAttachmentDialog(QWidget* parent, QString& path)
{
    CBNAddAttachmentDlg dialog(parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    path = dialog.GetFilePath();
    return true;
}
