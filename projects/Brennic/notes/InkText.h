// The texts of the ink control and its dialogs: the translation of a key in the user's language,
// or the key itself when there is no translator.
#pragma once
#include <QString>

#include <string_view>

QString InkTr(std::u16string_view key);
