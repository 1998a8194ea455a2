// The list of spelling dictionaries, as the options page and the dictionary dialog offer it.
#pragma once
#include <QStringList>

class QComboBox;

// The dictionaries the spelling engine offers: every name N with both files N.aff and N.dic in the
// folder "Dictionaries" of the program folder, except "Params", sorted.
QStringList DictionaryNames();
// Empties `box`, fills it with DictionaryNames() and selects the entry that equals `selected` in
// any case; with none, nothing is selected and the box's text is empty.
void FillDictionaryList(QComboBox* box, const QString& selected);
