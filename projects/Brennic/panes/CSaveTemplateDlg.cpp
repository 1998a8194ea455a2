#include "Brennic/panes/CSaveTemplateDlg.h"

#include "Brennic/panes/LibraryText.h"
#include "Brennic/panes/TemplatePath.h"
#include "platform/ui/Prompts.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{

CSaveTemplateDlg::ChooseFolder& chooser()
{
    static CSaveTemplateDlg::ChooseFolder choose;
    return choose;
}

QString desktopChooseFolder(QWidget* parent, const QString& start, const QString& title)
{
    return QFileDialog::getExistingDirectory(parent, title, start, QFileDialog::ShowDirsOnly);
}

QString withSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

QString CompactFolderText(const QString& folder, int length)
{
    if (folder.size() <= length) return folder;
    const bool slash = folder.endsWith(QLatin1Char('/'));
    const QStringList parts = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QString ellipsis = QStringLiteral("...");
    if (parts.size() >= 2) {
        // The first folder, the ellipsis, and as many of the last folders as fit.
        QString tail;
        for (qsizetype i = parts.size() - 1; i >= 1; --i) {
            const QString next = parts[i] + QLatin1Char('/') + tail;
            const QString candidate = parts.first() + QLatin1Char('/') + ellipsis + QLatin1Char('/') + next;
            if ((slash ? candidate : candidate.chopped(1)).size() > length) break;
            tail = next;
        }
        if (!tail.isEmpty()) {
            const QString text = parts.first() + QLatin1Char('/') + ellipsis + QLatin1Char('/') + tail;
            return slash ? text : text.chopped(1);
        }
    }
    return ellipsis + folder.right(length - ellipsis.size());
}

void CSaveTemplateDlg::SetChooseFolder(ChooseFolder choose)
{
    chooser() = std::move(choose);
}

CSaveTemplateDlg::CSaveTemplateDlg(const QString& root, const QString& folder, QWidget* parent)
    : bn::ui::Dialog(parent), m_root(root)
{
    setObjectName(QStringLiteral("CSaveTemplateDlg"));
    setWindowTitle(QStringLiteral("sSaveTamplate"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("sFolder"), this), 0, 0);
    m_folderLabel = new QLabel(this);
    m_folderLabel->setObjectName(QString::number(IDC_FOLDER));
    m_folderLabel->setMinimumWidth(fontMetrics().averageCharWidth() * kFolderDisplayLength);
    grid->addWidget(m_folderLabel, 0, 1);
    m_setFolder = new QPushButton(QStringLiteral("sSetFolder"), this);
    m_setFolder->setObjectName(QString::number(IDC_SET_FOLDER));
    m_setFolder->setAutoDefault(false);
    grid->addWidget(m_setFolder, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("sFileName"), this), 1, 0);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QString::number(IDC_FILE_NAME));
    grid->addWidget(m_name, 1, 1, 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    grid->addWidget(buttons, 2, 0, 1, 3);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSaveTemplateDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSaveTemplateDlg::reject);
    connect(m_setFolder, &QPushButton::clicked, this, &CSaveTemplateDlg::OnSetFolder);
    UpdateFolder(folder.isEmpty() ? QStringLiteral("Templates") : folder);
    m_name->setFocus(); // the name is what the user types first
}

void CSaveTemplateDlg::UpdateFolder(const QString& folder)
{
    m_folder = withSlash(folder);
    m_folderDisplay = CompactFolderText(m_folder, kFolderDisplayLength);
    m_folderLabel->setText(m_folderDisplay);
    m_folderLabel->setToolTip(m_folder);
}

void CSaveTemplateDlg::OnSetFolder()
{
    const QString templates = withSlash(m_root) + QStringLiteral("Templates");
    const ChooseFolder& choose = chooser();
    const QString chosen = choose ? choose(this, templates, LibraryText(u"sBrowseFolderTitle"))
                                  : desktopChooseFolder(this, templates, LibraryText(u"sBrowseFolderTitle"));
    QString folder = QStringLiteral("Templates");
    if (!chosen.isEmpty() && !TemplateFolderOf(m_root, chosen, folder)) {
        LibraryMessage(this, u"sIncorrectPath");
        return;
    }
    UpdateFolder(folder);
}

void CSaveTemplateDlg::accept()
{
    QString path;
    switch (BuildTemplatePath(m_root, m_folder, m_name->text(), path)) {
    case TemplatePathResult::Ok:
        break;
    case TemplatePathResult::EmptyName:
    case TemplatePathResult::InvalidName:
        LibraryMessage(this, u"sIncorrectFileName");
        return;
    case TemplatePathResult::TooLong:
    case TemplatePathResult::OutsideRoot:
        LibraryMessage(this, u"sIncorrectPath");
        return;
    }
    if (QFileInfo::exists(path) && !LibraryAsk(this, u"sReplaceTemplate")) return;
    m_resultPath = path;
    bn::ui::Dialog::accept();
}
