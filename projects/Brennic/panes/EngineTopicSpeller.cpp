#include "Brennic/panes/EngineTopicSpeller.h"

#include "Brennic/core/StartupTrace.h"
#include "platform/spell/SpellEngine.h"

#include <QTimer>

namespace
{

// How often the end of a dictionary read is looked for: the thread that reads it touches nothing of
// the interface's, so the interface thread asks.
constexpr int kReadPollMs = 10;

void PollRead(std::function<void()> loaded)
{
    QTimer::singleShot(kReadPollMs, [loaded = std::move(loaded)]() mutable {
        if (bn::spell::SpellEngine::instance().isReading())
            PollRead(std::move(loaded));
        else
            loaded();
    });
}

} // namespace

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

bool EngineTopicSpeller::WhenLoaded(std::function<void()> loaded)
{
    if (!bn::spell::SpellEngine::instance().isReading()) return false;
    TraceStart("  spelling marks wait for the dictionary");
    PollRead(std::move(loaded));
    return true;
}
