// The spelling engine as the notes editor's spelling check uses it: a silent check, the engine's
// interactive question for a wrong word, and learning a word. The program wires the shared
// spelling engine; tests script the answers.
#pragma once
#include <QString>

struct SpellAnswer {
    // Action bits of the engine's question: 0x10 or 0x20 stop, 0x02 or 0x80 replace, 0x40 learn.
    unsigned flags = 0;
    QString replacement;
};

class INotesSpeller {
public:
    virtual ~INotesSpeller() = default;
    virtual bool Check(const QString& word) = 0;
    virtual SpellAnswer Ask(const QString& word) = 0;
    virtual void Learn(const QString& word) = 0;
};
