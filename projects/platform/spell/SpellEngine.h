// The spelling engine on Hunspell: one dictionary at a time, opened by name from the folder
// "Dictionaries" of the program folder.
//
// A dictionary name N is the pair of Hunspell files N.aff and N.dic in that folder: "English" is
// Dictionaries/English.aff and Dictionaries/English.dic. A name is a plain file name: one with a
// "/" or "\", a NUL, or that is "." or "..", names no dictionary. "Params" is never one.
//
// Words are Unicode; they are compared in composed form (NFC) and converted to the dictionary's own
// character set, so a word that set cannot hold is not in the dictionary. Besides the dictionary the
// engine accepts:
//   - the words the user added (learn), kept one per line in UTF-8 in a file per dictionary in the
//     user's data folder (userWordFile) and loaded at every open;
//   - the words ignored for the session (ignoreAll), whatever their case.
// Words to replace for the session (changeAll) are remembered for the interactive check. The
// session lists last as long as the engine and survive opening another dictionary. Answers are
// cached per word until the next open, learn or ignore.
//
// An engine whose open failed, or that was never opened, accepts every word and suggests nothing.
// Suggestions are at most MaxSuggestions.
//
// Reading a dictionary takes a good part of a second on a busy machine. openInBackground reads it on
// a thread of its own while the caller goes on; the engine then behaves as after open, and whatever
// needs the dictionary (check, suggest, learn, isOpen, another open) waits for the rest of the read
// first. The thread touches nothing but the files and the dictionary it makes. A read opened held
// waits for startRead, or for whatever needs the dictionary first: the program's start keeps the
// machine to itself until its window has painted.
#pragma once
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace bn::spell
{

class SpellEngine
{
  public:
    static constexpr int MaxSuggestions = 12;

    SpellEngine();
    ~SpellEngine();
    SpellEngine(const SpellEngine&) = delete;
    SpellEngine& operator=(const SpellEngine&) = delete;

    // The program's one engine: the spelling state (the open dictionary, ignored and replaced
    // words) is shared by the topic tree, the panes and the notes editor.
    static SpellEngine& instance();

    // The folder of the dictionaries: "Dictionaries" in the program folder.
    static QString dictionaryFolder();
    // The names of the dictionaries found there (each with both files), sorted.
    static QStringList dictionaryNames();
    // The file of the words the user added to the dictionary `dictionaryName`; empty for a name
    // that is no plain file name.
    static QString userWordFile(const QString& dictionaryName);

    // Opens the dictionary, then adds the user's words of it. False, and an engine that accepts
    // every word, when its files cannot be read.
    bool open(const QString& dictionaryName);
    // The same open, read on a thread of its own; with `held`, the read begins at startRead.
    void openInBackground(const QString& dictionaryName, bool held = false);
    // Lets a held read begin; nothing when no read is held.
    void startRead();
    // True from openInBackground until the read dictionary is taken over.
    bool isOpening() const;
    // True while the read of openInBackground is held or still runs: whatever needs the dictionary
    // now would wait for it. Never waits itself.
    bool isReading() const;
    bool isOpen() const;
    // The name of the last open, whether it succeeded or not.
    QString dictionaryName() const;

    // Whether the word is spelled right. The empty word is.
    bool check(const QString& word);
    // Right spellings for the word, best first; at most MaxSuggestions.
    QStringList suggest(const QString& word);
    // Accepts the word, in any case, for the rest of the session.
    void ignoreAll(const QString& word);
    // Remembers the replacement of the word for the rest of the session.
    void changeAll(const QString& word, const QString& replacement);
    // The replacement remembered for the word, or for its lower-case form.
    std::optional<QString> changeAllReplacement(const QString& word) const;
    // Adds the word to the dictionary and to the user's words of it. True when the word is kept for
    // the next sessions; false for an empty word, one with a line break, or when the word file
    // cannot be written (the word is still accepted in this session when a dictionary is open).
    bool learn(const QString& word);

  private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace bn::spell
