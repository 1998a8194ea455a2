// Dictionaries for the spelling tests: a program folder of the test's own whose Dictionaries hold
// the dictionaries a test writes, or the build's program folder with its English dictionary.
#pragma once
#include <QString>

#include <string>

namespace bn::test
{

// While it lives, the program folder (BN_PROGRAM_DIR) is a fresh folder with an empty Dictionaries,
// and the user's data folder (XDG_DATA_HOME, where learned words go) a fresh empty one; afterwards
// both are what they were before.
class DictionaryFolder
{
  public:
    DictionaryFolder();
    ~DictionaryFolder();
    DictionaryFolder(const DictionaryFolder&) = delete;
    DictionaryFolder& operator=(const DictionaryFolder&) = delete;

    // Writes name.aff (a SET line for `encoding` and `affix`) and name.dic (the words, one a line,
    // after their count), both in `encoding`.
    void Write(const QString& name, const QStringList& words, const char* encoding = "UTF-8",
               const std::string& affix = "") const;
    QString Path() const { return m_folder; }

  private:
    std::string m_savedProgram, m_savedData;
    bool m_programWasSet = false, m_dataWasSet = false;
    QString m_folder;
};

// Points the program folder at the build's for one scope: its Dictionaries hold "English".
class BuildProgramFolder
{
  public:
    BuildProgramFolder();
    ~BuildProgramFolder();

  private:
    std::string m_saved;
    bool m_wasSet = false;
};

} // namespace bn::test
