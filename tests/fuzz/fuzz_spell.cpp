// fuzz-libs: bnspell bncom
// The spelling engine on words from documents: any bytes as a word (UTF-8 or not), checked and
// given suggestions in a UTF-8 dictionary and in one of a narrower character set, where conversion
// can fail.
#include "platform/spell/SpellEngine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{

void writeDictionary(const QString& folder, const QString& name, const QByteArray& set, const QByteArray& words)
{
    QFile aff(folder + u'/' + name + QStringLiteral(".aff"));
    aff.open(QIODevice::WriteOnly);
    aff.write("SET " + set + "\nTRY esianrtolcdugmphbyfvkwz\nPFX A Y 1\nPFX A 0 re .\nSFX B Y 1\nSFX B 0 s .\n");
    QFile dic(folder + u'/' + name + QStringLiteral(".dic"));
    dic.open(QIODevice::WriteOnly);
    dic.write(words);
}

bn::spell::SpellEngine* engines[2];

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static QTemporaryDir program;
    const QString folder = program.path() + QStringLiteral("/Dictionaries");
    QDir().mkpath(folder);
    writeDictionary(folder, QStringLiteral("Unicode"), "UTF-8",
                    QStringLiteral("5\ncat/AB\nStraße/B\ncafé\n日本\nüber/A\n").toUtf8());
    writeDictionary(folder, QStringLiteral("Latin1"), "ISO8859-1",
                    QStringLiteral("4\ncat/AB\ncafé/B\nnaïve\ndog/A\n").toLatin1());
    setenv("BN_PROGRAM_DIR", program.path().toLocal8Bit().constData(), 1);
    setenv("XDG_DATA_HOME", program.path().toLocal8Bit().constData(), 1);
    engines[0] = new bn::spell::SpellEngine;
    engines[1] = new bn::spell::SpellEngine;
    engines[0]->open(QStringLiteral("Unicode"));
    engines[1]->open(QStringLiteral("Latin1"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 80) return 0; // words, not texts: suggestions of long words take long
    bn::spell::SpellEngine& engine = *engines[data[0] & 1];
    const QString word = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    engine.check(word);
    engine.suggest(word);
    if (data[0] & 2) engine.changeAll(word, word.toUpper());
    engine.changeAllReplacement(word);
    return 0;
}
