#include "Brennic/panes/DictionaryList.h"

#include "platform/win/Folders.h"

#include <QComboBox>
#include <QDir>

QStringList DictionaryNames()
{
    const QDir folder(QString::fromStdString((bn::win::programFolder() / "Dictionaries").string()));
    QStringList names;
    for (const QFileInfo& file : folder.entryInfoList({QStringLiteral("*.dic")}, QDir::Files | QDir::Readable)) {
        const QString name = file.completeBaseName();
        if (name == QLatin1String("Params") || !folder.exists(name + QStringLiteral(".aff"))) continue;
        names << name;
    }
    names.sort(Qt::CaseInsensitive);
    return names;
}

void FillDictionaryList(QComboBox* box, const QString& selected)
{
    box->clear();
    box->addItems(DictionaryNames());
    const int index = box->findText(selected, Qt::MatchFixedString); // any case
    box->setCurrentIndex(index);
    if (index < 0 && box->isEditable()) box->setEditText(QString());
}
