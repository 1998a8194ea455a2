#include "platform/spell/ui/SpellDialog.h"

#include "platform/spell/SpellEngine.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace bn::spell
{

namespace
{

QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

SpellDialog::SpellDialog(SpellEngine& engine, const QString& word, QWidget* parent)
    : QDialog(parent), m_engine(engine), m_word(word)
{
    setWindowTitle(tr("Spelling"));
    setObjectName(QStringLiteral("SpellDialog"));

    auto* wordField = new QLineEdit(word, this);
    wordField->setObjectName(QStringLiteral("word"));
    wordField->setReadOnly(true);
    m_changeTo = new QLineEdit(this);
    m_changeTo->setObjectName(QStringLiteral("changeTo"));
    m_suggestions = new QListWidget(this);
    m_suggestions->setObjectName(QStringLiteral("suggestions"));

    auto* ignore = button(tr("&Ignore"), "ignore", this);
    auto* ignoreAll = button(tr("I&gnore All"), "ignoreAll", this);
    m_change = button(tr("&Change"), "change", this);
    m_changeAll = button(tr("Change A&ll"), "changeAll", this);
    auto* add = button(tr("&Add"), "add", this);
    auto* cancel = button(tr("Cancel"), "cancel", this);

    auto* notInDictionary = new QLabel(tr("&Not in dictionary:"), this);
    notInDictionary->setBuddy(wordField);
    auto* changeToLabel = new QLabel(tr("C&hange to:"), this);
    changeToLabel->setBuddy(m_changeTo);
    auto* suggestionsLabel = new QLabel(tr("&Suggestions:"), this);
    suggestionsLabel->setBuddy(m_suggestions);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {ignore, ignoreAll, m_change, m_changeAll, add})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(cancel);

    auto* grid = new QGridLayout(this);
    grid->addWidget(notInDictionary, 0, 0);
    grid->addWidget(wordField, 0, 1);
    grid->addWidget(changeToLabel, 1, 0);
    grid->addWidget(m_changeTo, 1, 1);
    grid->addWidget(suggestionsLabel, 2, 0, Qt::AlignTop);
    grid->addWidget(m_suggestions, 2, 1);
    grid->addLayout(buttons, 0, 2, 3, 1);
    grid->setColumnStretch(1, 1);

    const QStringList suggestions = engine.suggest(word);
    m_suggestions->addItems(suggestions);
    if (suggestions.isEmpty()) {
        auto* none = new QListWidgetItem(tr("(no suggestions)"), m_suggestions);
        none->setFlags(Qt::NoItemFlags);
        m_changeTo->setText(word);
    } else {
        m_suggestions->setCurrentRow(0);
        m_changeTo->setText(suggestions.first());
    }

    connect(m_suggestions, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        if (m_suggestions->currentItem() && (m_suggestions->currentItem()->flags() & Qt::ItemIsEnabled))
            m_changeTo->setText(text);
    });
    connect(m_suggestions, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (item->flags() & Qt::ItemIsEnabled) choose(ActionChange);
    });
    connect(m_changeTo, &QLineEdit::textChanged, this, [this] { updateButtons(); });
    connect(ignore, &QPushButton::clicked, this, [this] { choose(ActionIgnore); });
    connect(ignoreAll, &QPushButton::clicked, this, [this] { choose(ActionIgnoreAll); });
    connect(m_change, &QPushButton::clicked, this, [this] { choose(ActionChange); });
    connect(m_changeAll, &QPushButton::clicked, this, [this] { choose(ActionChangeAll); });
    connect(add, &QPushButton::clicked, this, [this] { choose(ActionLearn); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Enter changes the word when there is a suggestion, else leaves it.
    (suggestions.isEmpty() ? ignore : m_change)->setDefault(true);
    updateButtons();
    m_changeTo->setFocus();
    m_changeTo->selectAll();
}

void SpellDialog::updateButtons()
{
    const bool replacement = !m_changeTo->text().isEmpty();
    m_change->setEnabled(replacement);
    m_changeAll->setEnabled(replacement);
}

void SpellDialog::choose(int32_t action)
{
    m_choice.action = action;
    m_choice.replacement.clear();
    if (replacesWord(action)) m_choice.replacement = m_changeTo->text();
    if (action == ActionIgnoreAll) m_engine.ignoreAll(m_word);
    if (action == ActionChangeAll) m_engine.changeAll(m_word, m_choice.replacement);
    accept();
}

SpellChoice SpellDialog::ask(SpellEngine& engine, const QString& word, QWidget* parent)
{
    if (const std::optional<QString> replacement = engine.changeAllReplacement(word))
        return {ActionChangeAll, *replacement};
    SpellDialog dialog(engine, word, parent);
    dialog.exec();
    return dialog.choice();
}

} // namespace bn::spell
