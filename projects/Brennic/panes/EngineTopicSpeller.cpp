#include "Brennic/panes/EngineTopicSpeller.h"

#include "platform/spell/SpellEngine.h"

void EngineTopicSpeller::Open(const QString& dictionaryName)
{
    // A dictionary that cannot be opened is not reported: the engine then accepts every word.
    bn::spell::SpellEngine::instance().open(dictionaryName);
}
