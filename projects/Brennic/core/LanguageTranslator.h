// Turns the keys of user-visible texts ("miCut", "diPriority", "sLevel1Name") into the texts of the
// user's language, read from <program folder>/Languages/<language>.xml. A key without an entry
// stands for itself; an entry may translate a key to the empty text.
#pragma once
#include "platform/com/Types.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace pugi {
class xml_document;
}
class QMenu;
class QMenuBar;
class QWidget;

class LanguageTranslator {
public:
    // Empty; the new translator becomes g_pTranslator (and stops being it when destroyed).
    LanguageTranslator();
    ~LanguageTranslator();
    LanguageTranslator(const LanguageTranslator&) = delete;
    LanguageTranslator& operator=(const LanguageTranslator&) = delete;

    // Replaces the entries by those of the named language file (name without folder and
    // extension). A missing or malformed file leaves no entries.
    void LoadLanguage(std::u16string_view language);
    // The same from a given file.
    void LoadLanguageFile(const std::filesystem::path& file);

    // The text of the key, even when it is empty; the key itself when there is no entry.
    std::u16string TranslateString(std::u16string_view key) const;

    // The window side, built into bncoreui (Qt Widgets); the model library never calls it.
    // Texts are replaced only by non-empty translations.
    //
    // Every item of the menu and of its submenus at any depth; separators, command ids (the
    // actions) and submenus stay.
    void TranslateMenu(QMenu* menu) const;
    void TranslateMenu(QMenuBar* menuBar) const;
    // The window's own text and the texts of its direct child controls. Returns TRUE, also for
    // no window.
    BOOL TranslateChildControls(QWidget* window) const;
    // The same for a window handle from the window table; an unknown handle does nothing.
    BOOL TranslateChildControls(LONG hWnd) const;
    // TRUE when the window's text was replaced; FALSE for no window or an empty translation.
    BOOL TranslateWindow(QWidget* window) const;

private:
    std::unique_ptr<pugi::xml_document> m_document;  // the language file last loaded
    std::map<std::u16string, std::u16string, std::less<>> m_translations;
};
