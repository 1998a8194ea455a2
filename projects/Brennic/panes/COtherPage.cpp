/*
 * The Others options page keeps a copy of the autosave, spelling, dictionary and folder settings
 * in members, read from the global params when the page is built. The constructor only builds the
 * controls. OnInitDialog pushes the members into them, and OnOK checks the interval, pulls the
 * controls back into the members and writes them to the global params. The browse button goes
 * through a replaceable static folder chooser, which by default is the directory dialog. Without
 * global params the page starts from its defaults and OK writes nothing back.
 */
#include "Brennic/panes/COtherPage.h"

#include "Brennic/core/CParams.h"
#include "Brennic/core/Globals.h"
#include "Brennic/panes/DictionaryList.h"
#include "Brennic/panes/PanesText.h"
#include "common/ParseInteger.h"
#include "platform/ui/Dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace
{

// This is a function-local static, so SetFolderChooser replaces the chooser for every page,
// including pages already built.
COtherPage::FolderChooser& Chooser()
{
    static COtherPage::FolderChooser chooser = [](QWidget* parent, const QString& start) -> std::optional<QString> {
        const QString folder = QFileDialog::getExistingDirectory(parent, PaneText(u"dioDefaultLocation"), start);
        // An empty result from the directory dialog counts as cancelled and becomes no value, so
        // OnBrowse leaves the field alone.
        if (folder.isEmpty()) return std::nullopt;
        return folder;
    };
    return chooser;
}

QString FromU16(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

} // namespace

void BindIntervalToCheck(QCheckBox* check, QLineEdit* interval)
{
    // Only later toggles change the field; its initial enabled state must be set by the caller, as
    // OnInitDialog does.
    QObject::connect(check, &QCheckBox::toggled, interval, &QLineEdit::setEnabled);
}

void MakeDigitsOnly(QLineEdit* edit)
{
    // An empty text passes the validator and is left to OnOK's parse. The nine-digit limit keeps
    // any entry, at most 999999999, below the largest 32-bit int.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    edit->setMaxLength(9);
}

COtherPage::COtherPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("COtherPage"));
    setWindowTitle(QStringLiteral("diOthers"));
    // Without global params the members keep their zero and empty defaults.
    if (g_pParams) {
        m_bEnableSpellCheck = g_pParams->EnableSpellChecking;
        m_bEnableAutosave = g_pParams->EnableAutosave;
        m_nAutosaveMinutes = g_pParams->AutosaveMinutes;
        m_strDocumentLocation = FromU16(g_pParams->DocumentLocation);
        m_strDictionary = FromU16(g_pParams->Dictionary);
    }

    auto* autosaveGroup = new QGroupBox(QStringLiteral("dioAutosaveParams"), this);
    m_autosave = new QCheckBox(QStringLiteral("diasEnableAutosave"), autosaveGroup);
    m_interval = new QLineEdit(autosaveGroup);
    MakeDigitsOnly(m_interval);
    m_interval->setFixedWidth(48);
    m_interval->setAlignment(Qt::AlignRight);
    auto* every = new QLabel(QStringLiteral("diasAutosaveEvery"), autosaveGroup);
    auto* minutes = new QLabel(QStringLiteral("diasMinutes"), autosaveGroup);
    every->setBuddy(m_interval);
    auto* intervalRow = new QHBoxLayout;
    intervalRow->addWidget(every);
    intervalRow->addWidget(m_interval);
    intervalRow->addWidget(minutes);
    intervalRow->addStretch(1);
    auto* autosaveLayout = new QVBoxLayout(autosaveGroup);
    autosaveLayout->addWidget(m_autosave);
    autosaveLayout->addLayout(intervalRow);
    autosaveLayout->addStretch(1);

    auto* dictionaryGroup = new QGroupBox(QStringLiteral("dioDictionaries"), this);
    m_dictionaries = new QComboBox(dictionaryGroup);
    m_dictionaries->setEditable(true);
    m_dictionaries->setInsertPolicy(QComboBox::NoInsert);
    m_dictionaries->setMinimumContentsLength(18);
    auto* dictionaryLayout = new QVBoxLayout(dictionaryGroup);
    dictionaryLayout->addWidget(m_dictionaries);

    auto* spellGroup = new QGroupBox(QStringLiteral("dioSpellCheck"), this);
    m_spell = new QCheckBox(QStringLiteral("dioEnableSpellCheck"), spellGroup);
    auto* spellLayout = new QVBoxLayout(spellGroup);
    spellLayout->addWidget(m_spell);
    spellLayout->addStretch(1);

    auto* folderGroup = new QGroupBox(QStringLiteral("dioDefaultLocation"), this);
    m_folder = new QLineEdit(folderGroup);
    m_browse = new QPushButton(QStringLiteral("..."), folderGroup);
    m_browse->setFixedWidth(36);
    auto* folderLayout = new QHBoxLayout(folderGroup);
    folderLayout->addWidget(m_folder, 1);
    folderLayout->addWidget(m_browse);

    auto* layout = new QGridLayout(this);
    layout->addWidget(autosaveGroup, 0, 0);
    layout->addWidget(dictionaryGroup, 1, 0);
    // The spelling group spans both rows of the second column, beside the autosave and dictionary
    // groups. The folder group spans both columns underneath, and the empty fourth row takes any
    // spare height.
    layout->addWidget(spellGroup, 0, 1, 2, 1);
    layout->addWidget(folderGroup, 2, 0, 1, 2);
    layout->setColumnStretch(0, 3);
    layout->setColumnStretch(1, 2);
    layout->setRowStretch(3, 1);

    BindIntervalToCheck(m_autosave, m_interval);
    connect(m_browse, &QPushButton::clicked, this, &COtherPage::OnBrowse);
}

void COtherPage::SetFolderChooser(FolderChooser chooser)
{
    Chooser() = std::move(chooser);
}

void COtherPage::OnInitDialog()
{
    m_autosave->setChecked(m_bEnableAutosave != 0);
    m_interval->setText(QString::number(m_nAutosaveMinutes));
    m_spell->setChecked(m_bEnableSpellCheck != 0);
    m_folder->setText(m_strDocumentLocation);
    FillDictionaryList(m_dictionaries, m_strDictionary);
    bn::ui::Dialog::translateWidget(this);
    // This is set explicitly because setChecked emits toggled only on a change. An autosave flag
    // of 0 leaves the box unchecked, so no signal fires and the field would otherwise stay
    // enabled.
    m_interval->setEnabled(m_bEnableAutosave != 0);
}

void COtherPage::OnBrowse()
{
    // A chooser set to an empty function turns browsing off.
    if (!Chooser()) return;
    if (const std::optional<QString> folder = Chooser()(window(), m_folder->text())) {
        m_strDocumentLocation = *folder;
        m_folder->setText(*folder);
    }
}

bool COtherPage::OnOK()
{
    LONG minutes = 0;
    const std::u16string interval = m_interval->text().toStdU16String();
    // A failed parse keeps the page open: the user is told, the field is selected for retyping,
    // and nothing is stored.
    if (!ParseInteger(interval.c_str(), minutes)) {
        ShowPaneMessage(window(), u"sEnterInteger");
        m_interval->setFocus();
        m_interval->selectAll();
        return false;
    }
    // Stored as 1 or 0 to match the int flags that the settings hold.
    m_bEnableAutosave = m_autosave->isChecked() ? 1 : 0;
    m_nAutosaveMinutes = minutes;
    m_bEnableSpellCheck = m_spell->isChecked() ? 1 : 0;
    m_strDocumentLocation = m_folder->text();
    m_strDictionary = m_dictionaries->currentText();
    if (g_pParams) {
        g_pParams->EnableSpellChecking = m_bEnableSpellCheck;
        g_pParams->EnableAutosave = m_bEnableAutosave;
        // The member keeps the typed number; only the value written to the settings is clamped.
        g_pParams->AutosaveMinutes = CParams::ClampAutosaveMinutes(m_nAutosaveMinutes); // 0 or less: 1
        g_pParams->DocumentLocation = m_strDocumentLocation.toStdU16String();
        g_pParams->Dictionary = m_strDictionary.toStdU16String();
    }
    return true;
}
