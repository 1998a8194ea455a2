// bnspelldemo: the interactive spelling check on its own, to look at the dialog and try a
// dictionary of the program folder before the windows that use it exist.
//
//   bnspelldemo [-d DICTIONARY] WORD
//
// Prints whether the dictionary (default "English") accepts the word, and for a word it does not,
// shows the dialog and prints the action code and the replacement chosen. Exit status 1 when the
// dictionary cannot be opened, 2 for a wrong command line.
#include "platform/spell/SpellEngine.h"
#include "platform/spell/ui/SpellDialog.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments().mid(1);
    QString dictionary = QStringLiteral("English");
    if (args.size() == 3 && args[0] == u"-d") {
        dictionary = args[1];
        args = args.mid(2);
    }
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: bnspelldemo [-d DICTIONARY] WORD\n");
        return 2;
    }
    bn::spell::SpellEngine& engine = bn::spell::SpellEngine::instance();
    if (!engine.open(dictionary)) {
        std::fprintf(stderr, "bnspelldemo: no dictionary \"%s\" in %s\n", qPrintable(dictionary),
                     qPrintable(bn::spell::SpellEngine::dictionaryFolder()));
        return 1;
    }
    const QString word = args[0];
    if (engine.check(word)) {
        std::printf("\"%s\" is spelled right\n", qPrintable(word));
        return 0;
    }
    const bn::spell::SpellChoice choice = bn::spell::SpellDialog::ask(engine, word);
    std::printf("action 0x%02X replacement \"%s\"\n", unsigned(choice.action), qPrintable(choice.replacement));
    return 0;
}
