// Counts and lists said in words, as the program's messages put them: "1 relationship",
// "3 relationships"; "a", "a and b", "a, b and c".
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// `n` followed by `one` or `many`.
std::u16string SaidCount(size_t n, std::u16string_view one, std::u16string_view many);
// The items joined by ", ", the last by " and ".
std::u16string SaidList(const std::vector<std::u16string>& items);
