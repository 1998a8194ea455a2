#include "SpellFixture.h"

#include "support/TempEnv.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cstdlib>
#include <iconv.h>

namespace bn::test
{

namespace
{

QByteArray encoded(const QString& text, const char* encoding)
{
    const QByteArray utf8 = text.toUtf8();
    if (QByteArray(encoding) == "UTF-8") return utf8;
    iconv_t converter = iconv_open(encoding, "UTF-8");
    QByteArray out(utf8.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = size_t(utf8.size());
    char* to = out.data();
    size_t outLeft = size_t(out.size());
    iconv(converter, &in, &inLeft, &to, &outLeft);
    iconv_close(converter);
    out.truncate(qsizetype(to - out.data()));
    return out;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

std::string saveVariable(const char* name, bool& wasSet)
{
    const char* value = std::getenv(name);
    wasSet = value != nullptr;
    return value ? value : "";
}

void restoreVariable(const char* name, bool wasSet, const std::string& value)
{
    if (wasSet)
        setenv(name, value.c_str(), 1);
    else
        unsetenv(name);
}

} // namespace

DictionaryFolder::DictionaryFolder()
{
    m_savedProgram = saveVariable("BN_PROGRAM_DIR", m_programWasSet);
    m_savedData = saveVariable("XDG_DATA_HOME", m_dataWasSet);
    const std::string program = makeTempDir("program");
    m_folder = QString::fromStdString(program) + QStringLiteral("/Dictionaries");
    QDir().mkpath(m_folder);
    setenv("BN_PROGRAM_DIR", program.c_str(), 1);
    setenv("XDG_DATA_HOME", makeTempDir("data").c_str(), 1);
}

DictionaryFolder::~DictionaryFolder()
{
    restoreVariable("BN_PROGRAM_DIR", m_programWasSet, m_savedProgram);
    restoreVariable("XDG_DATA_HOME", m_dataWasSet, m_savedData);
}

void DictionaryFolder::Write(const QString& name, const QStringList& words, const char* encoding,
                             const std::string& affix) const
{
    const QString base = m_folder + u'/' + name;
    writeFile(base + QStringLiteral(".aff"), QByteArray("SET ") + encoding + "\n" + QByteArray::fromStdString(affix));
    writeFile(base + QStringLiteral(".dic"),
              encoded(QString::number(words.size()) + u'\n' + words.join(u'\n') + u'\n', encoding));
}

BuildProgramFolder::BuildProgramFolder()
{
    m_saved = saveVariable("BN_PROGRAM_DIR", m_wasSet);
    setenv("BN_PROGRAM_DIR", binDir().c_str(), 1);
}

BuildProgramFolder::~BuildProgramFolder()
{
    restoreVariable("BN_PROGRAM_DIR", m_wasSet, m_saved);
}

} // namespace bn::test
