// How wide a text stands on a terminal, for the commands that print aligned tables.
#pragma once

#include <cstddef>
#include <string_view>

namespace pelnor::cli {

// Columns a terminal gives a UTF-8 text: two for each wide character (kanji, kana,
// full-width forms), one for the rest (half-width katakana included).
std::size_t displayWidth(std::string_view utf8);

}  // namespace pelnor::cli
