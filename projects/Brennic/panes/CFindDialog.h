// What to look for in the map and where: the text, match case, whole words, and which parts of a
// topic to search (resources, categories, captions, text notes).
#pragma once
#include "platform/ui/Dialog.h"

class QCheckBox;
class QLineEdit;

class CFindDialog : public bn::ui::Dialog
{
  public:
    struct Options {
        bool matchCase = false;
        bool matchWholeWord = false;
        bool lookInResources = true;
        bool lookInCategories = true;
        bool lookInCaptions = true;
        bool lookInNotes = true;
        QString text;
    };

    explicit CFindDialog(QWidget* parent = nullptr);

    // Set before the run, read after OK.
    Options m_options;

    QLineEdit* TextEdit() const { return m_text; }
    QCheckBox* MatchCaseCheck() const { return m_matchCase; }
    QCheckBox* WholeWordCheck() const { return m_wholeWord; }
    QCheckBox* ResourcesCheck() const { return m_resources; }
    QCheckBox* CategoriesCheck() const { return m_categories; }
    QCheckBox* CaptionsCheck() const { return m_captions; }
    QCheckBox* NotesCheck() const { return m_notes; }

    void accept() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QLineEdit* m_text;
    QCheckBox* m_matchCase;
    QCheckBox* m_wholeWord;
    QCheckBox* m_resources;
    QCheckBox* m_categories;
    QCheckBox* m_captions;
    QCheckBox* m_notes;
    bool m_initialised = false;
};

// The find command (57636): the dialog starting from `options`; true after "Find", with the
// options read back.
bool RunFindDialog(QWidget* parent, CFindDialog::Options& options);
