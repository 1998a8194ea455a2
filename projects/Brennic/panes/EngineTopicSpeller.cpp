#include "Brennic/panes/EngineTopicSpeller.h"

#include "Brennic/core/StartupTrace.h"
#include "platform/spell/SpellEngine.h"

void EngineTopicSpeller::Open(const QString& dictionaryName)
{
    bn::spell::SpellEngine& engine = bn::spell::SpellEngine::instance();
    // The tree asks at every rebuild of its rows: the open dictionary stays (with its cached
    // answers), and one still read in the background is waited for only when a word is checked. A
    // dictionary that cannot be opened is not reported: the engine then accepts every word, and the
    // next ask tries again.
    if (engine.dictionaryName() == dictionaryName && (engine.isOpening() || engine.isOpen())) return;
    engine.open(dictionaryName);
    TraceStart("  dictionary", dictionaryName.toStdU16String());
}

QStringList EngineTopicSpeller::Suggest(const QString& word)
{
    return bn::spell::SpellEngine::instance().suggest(word);
}

void EngineTopicSpeller::IgnoreAll(const QString& word)
{
    bn::spell::SpellEngine::instance().ignoreAll(word);
}

void EngineTopicSpeller::ChangeAll(const QString& word, const QString& replacement)
{
    bn::spell::SpellEngine::instance().changeAll(word, replacement);
}
