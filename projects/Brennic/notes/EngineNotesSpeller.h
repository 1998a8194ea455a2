// The notes editor's spelling on the program's spelling engine: the silent check and the learned
// words are the engine's; the question for a wrong word is the engine's interactive dialog.
#pragma once
#include "Brennic/notes/INotesSpeller.h"

class QWidget;

class EngineNotesSpeller final : public INotesSpeller {
public:
    // `parent` owns the dialog windows.
    explicit EngineNotesSpeller(QWidget* parent) : m_parent(parent) {}
    bool Check(const QString& word) override;
    SpellAnswer Ask(const QString& word) override;
    void Learn(const QString& word) override;

private:
    QWidget* m_parent;
};
