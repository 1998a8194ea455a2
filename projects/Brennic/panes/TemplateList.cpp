/*
 * Builds the template list's entries for one folder. Each file matching "*.bn*" is asked for its
 * stored name through GetTemplateName, and this includes hidden and system files. Files that yield
 * no name are dropped without a message, and the names that remain are flattened onto one line.
 */
#include "Brennic/panes/TemplateList.h"

#include "Brennic/panes/TemplateName.h"

#include <QDir>
#include <QFileInfo>

QVector<TemplateEntry> ListTemplates(const QString& folder)
{
    QVector<TemplateEntry> out;
    if (folder.isEmpty()) return out;
    const QDir dir(folder);
    const QFileInfoList files = dir.entryInfoList({QStringLiteral("*.bn*")}, QDir::Files | QDir::Hidden | QDir::System,
                                                  QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        std::u16string name;
        // The path goes over as the 8-bit string Qt's toStdString gives, and GetTemplateName picks
        // the zip or plain route from its last three characters.
        if (!GetTemplateName(std::filesystem::path(file.filePath().toStdString()), name)) continue;
        QString display = QString::fromStdU16String(name);
        display.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
        out.push_back({file.filePath(), file.completeBaseName(), display});
    }
    return out;
}
