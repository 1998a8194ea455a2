#include "Brennic/notes/EngineNotesSpeller.h"

#include "platform/spell/SpellEngine.h"
#include "platform/spell/ui/SpellDialog.h"

bool EngineNotesSpeller::Check(const QString& word)
{
    return bn::spell::SpellEngine::instance().check(word);
}

SpellAnswer EngineNotesSpeller::Ask(const QString& word)
{
    const bn::spell::SpellChoice choice = bn::spell::SpellDialog::ask(bn::spell::SpellEngine::instance(), word, m_parent);
    return {unsigned(choice.action), choice.replacement};
}

void EngineNotesSpeller::Learn(const QString& word)
{
    bn::spell::SpellEngine::instance().learn(word);
}
