// Topic captions' spelling on the program's spelling engine: the notes editor's speller (silent
// check, the engine's dialog, learning) plus opening the chosen dictionary, suggestions and the
// session's ignored and replaced words.
#pragma once
#include "Brennic/notes/EngineNotesSpeller.h"
#include "Brennic/panes/ITopicSpeller.h"

class EngineTopicSpeller final : public ITopicSpeller
{
  public:
    // `parent` owns the dialog windows; may be null.
    explicit EngineTopicSpeller(QWidget* parent) : m_speller(parent) {}
    void Open(const QString& dictionaryName) override;
    bool Check(const QString& word) override { return m_speller.Check(word); }
    SpellAnswer Ask(const QString& word) override { return m_speller.Ask(word); }
    void Learn(const QString& word) override { m_speller.Learn(word); }
    QStringList Suggest(const QString& word) override;
    void IgnoreAll(const QString& word) override;
    void ChangeAll(const QString& word, const QString& replacement) override;
    bool WhenLoaded(std::function<void()> loaded) override;

  private:
    EngineNotesSpeller m_speller;
};
