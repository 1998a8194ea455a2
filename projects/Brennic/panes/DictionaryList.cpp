/*
 * Fills a combo box with the spelling engine's dictionary names and selects one by name.
 */
#include "Brennic/panes/DictionaryList.h"

#include "platform/spell/SpellEngine.h"

#include <QComboBox>

QStringList DictionaryNames()
{
    return bn::spell::SpellEngine::dictionaryNames();
}

void FillDictionaryList(QComboBox* box, const QString& selected)
{
    box->clear();
    box->addItems(DictionaryNames());
    const int index = box->findText(selected, Qt::MatchFixedString); // any case
    // An index of -1 leaves nothing selected.
    box->setCurrentIndex(index);
    if (index < 0 && box->isEditable()) box->setEditText(QString());
}
