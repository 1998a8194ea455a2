/*
 * Runs the hyperlink dialog. The caller's three strings go into public members, and the first show
 * copies them into the fields. OK copies the fields back, and RunHyperlinkDialog then hands them
 * to the caller. The scheme button builds a fresh menu on each click, whose entries rewrite the
 * start of the target through SetScheme. UseHyperlinkDialogInNotes registers the same dialog for
 * the notes editor, which passes no arguments.
 */
#include "Brennic/panes/CHyperlinkDialog.h"

#include "Brennic/notes/INotesEditorDialogs.h"
#include "Brennic/panes/DialogParts.h"
#include "Brennic/panes/PanesText.h"
#include "platform/ui/Prompts.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// Removed from the front of a target in this order; "mailto:" without slashes is the usual form
// and counts as the same scheme.
const QStringList kKnownSchemes = {"http://", "https://", "ftp://",    "mailto://", "mailto:",
                                   "news://", "snews://", "gopher://", "telnet://", "file://"};

// A caption with an etched line after it, as the dialog's sections have it.
QWidget* SectionLine(QWidget* parent)
{
    // Only the sunken horizontal line is made here; the constructor puts the caption before it in
    // a row and gives the line the row's stretch.
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

const std::vector<std::pair<unsigned, QString>>& CHyperlinkDialog::SchemeMenu()
{
    // Built once on the first call and shared by every dialog; the pair with id 0 and empty text
    // marks where CreateSchemeMenu puts a separator.
    static const std::vector<std::pair<unsigned, QString>> entries = {
        {ID_HTTP, "http://"},     {ID_FTP, "ftp://"},   {ID_MAILTO, "mailto:"},   {0, {}},
        {ID_HTTPS, "https://"},   {ID_NEWS, "news://"}, {ID_GOPHER, "gopher://"}, {ID_SNEWS, "snews://"},
        {ID_TELNET, "telnet://"}, {ID_FILE, "file://"},
    };
    return entries;
}

CHyperlinkDialog::CHyperlinkDialog(QWidget* parent) : bn::ui::Dialog(parent)
{
    setObjectName(QStringLiteral("CHyperlinkDialog"));
    setWindowTitle(QStringLiteral("diHyperlink"));
    auto* enter = new QLabel(QStringLiteral("diEnterURL"), this);
    auto* targetLabel = new QLabel(QStringLiteral("disHyperlink"), this);
    m_target = new QLineEdit(this);
    targetLabel->setBuddy(m_target);
    m_schemeButton = new QPushButton(QStringLiteral("diHyperlinkPrefix"), this);
    m_browse = new QPushButton(QStringLiteral("..."), this);
    m_browse->setFixedWidth(36);
    auto* nameLabel = new QLabel(QStringLiteral("diLinkName"), this);
    m_name = new QLineEdit(this);
    nameLabel->setBuddy(m_name);
    auto* advanced = new QLabel(QStringLiteral("diAdvancedSettings"), this);
    auto* argumentsLabel = new QLabel(QStringLiteral("diArguments"), this);
    m_arguments = new QLineEdit(this);
    argumentsLabel->setBuddy(m_arguments);
    auto* help = new QLabel(QStringLiteral("diHyperHelp"), this);
    help->setWordWrap(true);
    help->setForegroundRole(QPalette::PlaceholderText);
    connect(m_schemeButton, &QPushButton::clicked, this, &CHyperlinkDialog::ShowSchemeMenu);
    connect(m_browse, &QPushButton::clicked, this, &CHyperlinkDialog::OnBrowse);

    auto* enterRow = new QHBoxLayout;
    enterRow->addWidget(enter);
    enterRow->addWidget(SectionLine(this), 1);
    auto* advancedRow = new QHBoxLayout;
    advancedRow->addWidget(advanced);
    advancedRow->addWidget(SectionLine(this), 1);
    auto* fields = new QGridLayout;
    // Four columns: label, stretching field, scheme button and browse button; the name and
    // arguments fields span columns 1 to 3, so they end where the browse button does.
    fields->setColumnStretch(1, 1);
    fields->addWidget(targetLabel, 0, 0);
    fields->addWidget(m_target, 0, 1);
    fields->addWidget(m_schemeButton, 0, 2);
    fields->addWidget(m_browse, 0, 3);
    fields->addWidget(nameLabel, 1, 0);
    fields->addWidget(m_name, 1, 1, 1, 3);
    // The arguments share the grid of the address and the name, so the three fields start at one edge.
    fields->setRowMinimumHeight(2, 6);
    fields->addLayout(advancedRow, 3, 0, 1, 4);
    fields->addWidget(argumentsLabel, 4, 0);
    fields->addWidget(m_arguments, 4, 1, 1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(enterRow);
    layout->addLayout(fields);
    layout->addWidget(help);
    layout->addSpacing(6);
    AddOkCancelRow(this, layout);
    m_target->setMinimumWidth(280);
    help->setMinimumWidth(420);
    // The dialog takes the layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CHyperlinkDialog::showEvent(QShowEvent* event)
{
    // Filled here and not in the constructor because RunHyperlinkDialog sets the members after
    // construction; the flag keeps a later show from overwriting what the user typed.
    if (!m_initialised) {
        m_initialised = true;
        m_target->setText(m_strHyperlink);
        m_name->setText(m_strName);
        m_arguments->setText(m_strArguments);
    }
    bn::ui::Dialog::showEvent(event);
}

void CHyperlinkDialog::SetScheme(const QString& scheme)
{
    QString text = m_target->text();
    for (const QString& known : kKnownSchemes)
        if (text.startsWith(known, Qt::CaseSensitive)) text.remove(0, known.size());
    m_target->setText(scheme + text);
}

QMenu* CHyperlinkDialog::CreateSchemeMenu(QWidget* owner)
{
    auto* menu = new QMenu(owner);
    menu->setObjectName(QStringLiteral("schemeMenu"));
    for (const auto& [id, text] : SchemeMenu()) {
        if (id == 0) {
            menu->addSeparator();
            continue;
        }
        QAction* item = menu->addAction(text);
        item->setProperty("bnCommandId", id);
        const QString scheme = text;
        // The scheme is captured by value, so each action writes its own text.
        connect(item, &QAction::triggered, this, [this, scheme] { SetScheme(scheme); });
    }
    return menu;
}

void CHyperlinkDialog::ShowSchemeMenu()
{
    QMenu* menu = CreateSchemeMenu(this);
    // Deleting the menu on close keeps repeated clicks from piling up menus under the dialog;
    // popup returns at once and places the menu 2 pixels below the button's bottom-left corner.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_schemeButton->mapToGlobal(QPoint(0, m_schemeButton->height() + 2)));
}

void CHyperlinkDialog::OnBrowse()
{
    bn::ui::FileDialogRequest request;
    request.filters = {PaneText(u"sAllFiles") + QStringLiteral(" (*)")};
    // Cancel leaves the target as it was; a chosen file replaces the whole target, scheme
    // included.
    if (!bn::ui::fileDialogs().getOpenFileName(this, request)) return;
    m_target->setText(request.fileName); // a plain path, without a scheme
}

void CHyperlinkDialog::accept()
{
    m_strHyperlink = m_target->text();
    m_strName = m_name->text();
    m_strArguments = m_arguments->text();
    bn::ui::Dialog::accept();
    if (m_strName.isEmpty()) m_strName = m_strHyperlink;
}

bool RunHyperlinkDialog(QWidget* parent, QString& target, QString& name, QString& arguments)
{
    CHyperlinkDialog dialog(parent);
    dialog.m_strHyperlink = target;
    dialog.m_strName = name;
    dialog.m_strArguments = arguments;
    // On Cancel the caller's strings stay untouched.
    if (dialog.exec() != QDialog::Accepted) return false;
    target = dialog.m_strHyperlink;
    name = dialog.m_strName;
    arguments = dialog.m_strArguments;
    return true;
}

void UseHyperlinkDialogInNotes()
{
    // The notes editor passes the name before the target; they are handed on in
    // RunHyperlinkDialog's order, and any arguments typed are dropped.
    SetNotesHyperlinkDialog([](QWidget* parent, QString& name, QString& target) {
        QString arguments; // a link in the notes has none
        return RunHyperlinkDialog(parent, target, name, arguments);
    });
}
