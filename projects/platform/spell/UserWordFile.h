// The words a user added to one dictionary: a UTF-8 text file, one word a line, that grows at its
// end as words are learned.
#pragma once
#include <QString>
#include <QStringList>

namespace bn::spell
{

class UserWordFile
{
  public:
    explicit UserWordFile(QString path) : m_path(std::move(path)) {}

    const QString& path() const { return m_path; }
    // The words of the file, blank lines skipped; none when there is no file.
    QStringList read() const;
    // Adds the word as the last line, making the file and its folder when missing. False when the
    // file cannot be written.
    bool append(const QString& word) const;

  private:
    QString m_path;
};

} // namespace bn::spell
