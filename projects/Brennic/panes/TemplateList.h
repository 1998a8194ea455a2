// The templates of one folder as the template list shows them.
#pragma once
#include <QString>
#include <QVector>

struct TemplateEntry {
    QString path;        // full path of the template file
    QString title;       // file name without folder and extension
    QString displayName; // the name stored in the document, on one line
};

// The files of `folder` whose names match "*.bn*" (any case) and yield a display name, sorted by
// file name without regard to case. Line feeds and carriage returns in a name become blanks.
// Files that are not readable documents are left out without a message.
QVector<TemplateEntry> ListTemplates(const QString& folder);
