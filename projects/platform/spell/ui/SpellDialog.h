// The interactive spelling check of one word: the word, a "Change to" field, the engine's
// suggestions and the buttons Ignore, Ignore All, Change, Change All, Add and Cancel. The dialog
// answers with an action code (SpellAction.h) and the replacement; Ignore All and Change All also
// tell the engine, so that it ignores or replaces the word for the rest of the session. Add leaves
// the learning to the caller, which owns the word's context. Closing the dialog cancels.
//
// Every control has an object name (word, changeTo, suggestions, ignore, ignoreAll, change,
// changeAll, add, cancel), so a caller can translate the texts and tests can reach the controls.
#pragma once
#include "platform/spell/SpellAction.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace bn::spell
{

class SpellEngine;

class SpellDialog : public QDialog
{
  public:
    // Shows `word`, which the engine did not accept, with its suggestions.
    SpellDialog(SpellEngine& engine, const QString& word, QWidget* parent = nullptr);

    // The user's answer; ActionCancel until a button is chosen.
    SpellChoice choice() const { return m_choice; }

    // The interactive check of a word the engine did not accept: a word replaced for the session
    // is answered at once with ActionChangeAll and its replacement, any other word is asked about.
    static SpellChoice ask(SpellEngine& engine, const QString& word, QWidget* parent = nullptr);

  private:
    void choose(int32_t action);
    void updateButtons();

    SpellEngine& m_engine;
    QString m_word;
    SpellChoice m_choice;
    QLineEdit* m_changeTo;
    QListWidget* m_suggestions;
    QPushButton* m_change;
    QPushButton* m_changeAll;
};

} // namespace bn::spell
