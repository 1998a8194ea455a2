// The questions the rich-text control asks its user: files, a table's size, a search text, page
// set-up, a print preview and its help. The default answers with standard Qt dialogs; tests script
// the answers.
#pragma once
#include <QString>

#include <optional>

class QPageLayout;
class QTextDocument;
class QWidget;

namespace bn::richtext {

class RichTextDialogs {
public:
    virtual ~RichTextDialogs() = default;
    // A file to open or save ("rtf" files, or "picture" files); empty when cancelled.
    virtual QString openFileName(QWidget* parent, const QString& kind) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& kind) = 0;
    // Rows and columns of a new table; nothing when cancelled.
    virtual std::optional<std::pair<int, int>> tableSize(QWidget* parent) = 0;
    // The text to look for, starting from `last`; nothing when cancelled.
    virtual std::optional<QString> findText(QWidget* parent, const QString& last) = 0;
    // Edits the page layout; false when cancelled.
    virtual bool pageSetup(QWidget* parent, QPageLayout& layout) = 0;
    virtual void printPreview(QWidget* parent, const QTextDocument& document, const QPageLayout& layout) = 0;
    virtual void showMessage(QWidget* parent, const QString& text) = 0;
};

// Standard dialogs; one object for the process.
RichTextDialogs& standardRichTextDialogs();

} // namespace bn::richtext
