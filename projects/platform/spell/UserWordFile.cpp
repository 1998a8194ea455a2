#include "platform/spell/UserWordFile.h"

#include "platform/win/Folders.h"

#include <QFile>
#include <QFileInfo>

namespace bn::spell
{

QStringList UserWordFile::read() const
{
    QStringList words;
    QFile file(m_path);
    if (m_path.isEmpty() || !file.open(QIODevice::ReadOnly)) return words;
    while (!file.atEnd()) {
        const QString word = QString::fromUtf8(file.readLine()).trimmed();
        if (!word.isEmpty()) words.append(word);
    }
    return words;
}

bool UserWordFile::append(const QString& word) const
{
    if (m_path.isEmpty() || !bn::win::makeUserFolder(QFile::encodeName(QFileInfo(m_path).path()).toStdString()))
        return false;
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    const QByteArray line = word.toUtf8() + '\n';
    return file.write(line) == line.size() && file.flush();
}

} // namespace bn::spell
