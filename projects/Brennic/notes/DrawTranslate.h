// User-visible texts of the drawing layer, translated when a translator exists.
#pragma once
#include <string>
#include <string_view>

// The translation of `key`, or the key itself without a translator. "%1" in the text becomes `arg`.
std::u16string DrawTranslate(std::u16string_view key, std::u16string_view arg = {});
